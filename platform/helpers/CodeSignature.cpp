#include "platform/helpers/CodeSignature.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cctype>
#include <cstdint>

#include "foundation/Sha256.h"

namespace {

// The longest a revocation list may take to come.
const DWORD kRevocationTimeoutMs = 15000;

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
    case CRYPT_E_REVOKED:
    case CERT_E_REVOKED:
      return kSignatureRevoked;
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
  // Revocation that could not be asked is judged on its own (a revoked certificate never passes).
  para.dwFlags = CERT_CHAIN_POLICY_IGNORE_ALL_REV_UNKNOWN_FLAGS;
  CERT_CHAIN_POLICY_STATUS status = {};
  status.cbSize = sizeof status;
  if (!::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_AUTHENTICODE, signer->pChainContext,
                                          &para, &status)) {
    return false;
  }
  return status.dwError == 0;
}

// The chain's certificates from the signer's up to the root.
std::vector<PCCERT_CONTEXT> ChainCertificates(CRYPT_PROVIDER_SGNR* signer) {
  std::vector<PCCERT_CONTEXT> certificates;
  if (signer == nullptr || signer->pChainContext == nullptr || signer->pChainContext->cChain == 0) return certificates;
  const CERT_SIMPLE_CHAIN* chain = signer->pChainContext->rgpChain[0];
  for (DWORD i = 0; chain != nullptr && i < chain->cElement; ++i) {
    if (chain->rgpElement[i] != nullptr && chain->rgpElement[i]->pCertContext != nullptr) {
      certificates.push_back(chain->rgpElement[i]->pCertContext);
    }
  }
  return certificates;
}

// Each certificate valid at this moment: a signature made with a certificate that has run out
// (or been revoked, below) is no longer the publisher's word.
bool ChainValidNow(const std::vector<PCCERT_CONTEXT>& certificates) {
  if (certificates.empty()) return false;
  for (PCCERT_CONTEXT certificate : certificates) {
    if (::CertVerifyTimeValidity(nullptr, certificate->pCertInfo) != 0) return false;
  }
  return true;
}

// The revocation list that the certificate names in its distribution points, fetched afresh
// (not from a cache, which may hold a list from before the revocation); null when it names none
// or none can be fetched.
PCCRL_CONTEXT FetchRevocationList(PCCERT_CONTEXT certificate) {
  PCERT_EXTENSION extension = ::CertFindExtension(szOID_CRL_DIST_POINTS, certificate->pCertInfo->cExtension,
                                                  certificate->pCertInfo->rgExtension);
  if (extension == nullptr) return nullptr;
  CRL_DIST_POINTS_INFO* points = nullptr;
  DWORD size = 0;
  if (!::CryptDecodeObjectEx(X509_ASN_ENCODING, X509_CRL_DIST_POINTS, extension->Value.pbData,
                             extension->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &points, &size)) {
    return nullptr;
  }
  PCCRL_CONTEXT list = nullptr;
  for (DWORD i = 0; list == nullptr && i < points->cDistPoint; ++i) {
    const CRL_DIST_POINT_NAME& name = points->rgDistPoint[i].DistPointName;
    if (name.dwDistPointNameChoice != CRL_DIST_POINT_FULL_NAME) continue;
    for (DWORD j = 0; list == nullptr && j < name.FullName.cAltEntry; ++j) {
      const CERT_ALT_NAME_ENTRY& entry = name.FullName.rgAltEntry[j];
      if (entry.dwAltNameChoice != CERT_ALT_NAME_URL || entry.pwszURL == nullptr) continue;
      void* fetched = nullptr;
      if (::CryptRetrieveObjectByUrlW(entry.pwszURL, CONTEXT_OID_CRL, CRYPT_WIRE_ONLY_RETRIEVAL, kRevocationTimeoutMs,
                                      &fetched, nullptr, nullptr, nullptr, nullptr)) {
        list = static_cast<PCCRL_CONTEXT>(fetched);
      }
    }
  }
  ::LocalFree(points);
  return list;
}

// A certificate is revoked when its issuer's revocation list, signed by that issuer, names it. A
// certificate whose list cannot be had is not taken for revoked: a signer without a distribution
// point, or one that cannot be reached, is judged by the rest of the checks.
bool CertificateRevoked(PCCERT_CONTEXT certificate, PCCERT_CONTEXT issuer) {
  PCCRL_CONTEXT list = FetchRevocationList(certificate);
  if (list == nullptr) return false;
  const bool signedByIssuer =
      ::CryptVerifyCertificateSignatureEx(0, X509_ASN_ENCODING, CRYPT_VERIFY_CERT_SIGN_SUBJECT_CRL, (void*)list,
                                          CRYPT_VERIFY_CERT_SIGN_ISSUER_CERT, (void*)issuer, 0, nullptr) != FALSE;
  PCRL_ENTRY entry = nullptr;
  const bool named = signedByIssuer && ::CertFindCertificateInCRL(certificate, list, 0, nullptr, &entry) && entry != nullptr;
  ::CertFreeCRLContext(list);
  return named;
}

bool ChainRevoked(const std::vector<PCCERT_CONTEXT>& certificates) {
  for (size_t i = 0; i + 1 < certificates.size(); ++i) {
    if (CertificateRevoked(certificates[i], certificates[i + 1])) return true;
  }
  return false;
}

std::string Sha256Hex(PCCERT_CONTEXT certificate) {
  uint8_t digest[CSha256::kDigestSize];
  CSha256::Digest(certificate->pbCertEncoded, certificate->cbCertEncoded, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

std::string Lower(std::string text) {
  for (char& c : text) c = (char)tolower((unsigned char)c);
  return text;
}

// One certificate of the chain is one of the publisher's own.
bool ChainHoldsPublisher(const std::vector<PCCERT_CONTEXT>& certificates, const std::vector<std::string>& pins) {
  for (PCCERT_CONTEXT certificate : certificates) {
    const std::string digest = Sha256Hex(certificate);
    for (const std::string& pin : pins) {
      if (Lower(pin) == digest) return true;
    }
  }
  return false;
}

}  // namespace

ECodeSignatureResult VerifyCodeSignature(HANDLE file, const std::wstring& path,
                                         const std::string& expectedPublisher,
                                         const std::vector<std::string>& publisherCertificates,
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
  // Revocation is asked below, certificate by certificate, the same way on every system.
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
    const std::vector<PCCERT_CONTEXT> chain = ChainCertificates(signer);
    if (leaf == nullptr || leaf->pCert == nullptr) {
      result = kSignatureInvalid;
    } else if (!SignerChainTrusted(signer) || !ChainValidNow(chain)) {
      result = kSignatureUntrusted;
    } else if (!ChainHoldsPublisher(chain, publisherCertificates)) {
      result = kSignatureWrongPublisher;
    } else if (ChainRevoked(chain)) {
      result = kSignatureRevoked;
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
