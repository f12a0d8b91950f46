#include "platform/helpers/CodeSignature.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

namespace {

ECodeSignatureResult FromTrustStatus(LONG status) {
  switch ((HRESULT)status) {
    case ERROR_SUCCESS:
      return kSignatureVerified;
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN:
      return kSignatureMissing;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
    case CERT_E_EXPIRED:
    case CERT_E_UNTRUSTEDTESTROOT:
    case TRUST_E_EXPLICIT_DISTRUST:
    case CRYPT_E_SECURITY_SETTINGS:
    case CERT_E_WRONG_USAGE:
      return kSignatureUntrusted;
    default:
      return kSignatureInvalid;
  }
}

// The signer's chain judged once more by the Authenticode chain policy: some implementations of
// WinVerifyTrust let a chain that ends in an untrusted root pass, and a self-made certificate
// carrying the publisher's name must never do.
bool SignerChainTrusted(CRYPT_PROVIDER_SGNR* signer) {
  if (signer == nullptr || signer->pChainContext == nullptr) return false;
  CERT_CHAIN_POLICY_PARA para = {};
  para.cbSize = sizeof para;
  CERT_CHAIN_POLICY_STATUS status = {};
  status.cbSize = sizeof status;
  if (!::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_AUTHENTICODE, signer->pChainContext,
                                          &para, &status)) {
    return false;
  }
  return status.dwError == 0;
}

}  // namespace

ECodeSignatureResult VerifyCodeSignature(HANDLE file, const std::wstring& path,
                                         const std::string& expectedPublisher,
                                         std::string* signerName) {
  signerName->clear();
  if (file == INVALID_HANDLE_VALUE || file == nullptr || path.empty()) return kSignatureNotChecked;
  WINTRUST_FILE_INFO fileInfo = {};
  fileInfo.cbStruct = sizeof fileInfo;
  fileInfo.pcwszFilePath = path.c_str();
  fileInfo.hFile = file;
  WINTRUST_DATA data = {};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &fileInfo;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  ECodeSignatureResult result = FromTrustStatus(::WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &data));
  if (result == kSignatureVerified) {
    CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data.hWVTStateData);
    CRYPT_PROVIDER_SGNR* signer =
        provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* leaf = signer ? ::WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (leaf == nullptr || leaf->pCert == nullptr) {
      result = kSignatureInvalid;
    } else if (!SignerChainTrusted(signer)) {
      result = kSignatureUntrusted;
    } else {
      char name[512] = {};
      ::CertGetNameStringA(leaf->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name,
                           sizeof name);
      *signerName = name;
      if (*signerName != expectedPublisher) result = kSignatureWrongPublisher;
    }
  }
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  ::WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &data);
  return result;
}
