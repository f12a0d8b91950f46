#include "shell/MailMessage.h"

#include "platform/framework/Framework.h"

#include <mapi.h>

namespace {

// The mail program that Simple MAPI hands messages to is the one registered as the default mail
// client, for the user or for the machine. Without one some systems open nothing and report
// success, so the check comes first.
bool HasDefaultMailClient() {
  const HKEY roots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
  for (HKEY root : roots) {
    char name[256] = {};
    DWORD size = sizeof name;
    if (::RegGetValueA(root, "Software\\Clients\\Mail", nullptr, RRF_RT_REG_SZ, nullptr, name, &size) ==
            ERROR_SUCCESS &&
        name[0] != '\0') {
      return true;
    }
  }
  return false;
}

}  // namespace

EMailOutcome OpenMailMessage(const CKeelString& address) {
  CKeelString to(address);
  if (to.IsEmpty() || !HasDefaultMailClient()) return kMailNoMailProgram;
  HMODULE mapi = ::LoadLibraryA("MAPI32.DLL");
  if (mapi == nullptr) return kMailNoMailProgram;
  LPMAPISENDMAIL send = (LPMAPISENDMAIL)(void*)::GetProcAddress(mapi, "MAPISendMail");
  EMailOutcome outcome = kMailNoMailProgram;
  if (send != nullptr) {
    CKeelString smtp = CKeelString("SMTP:") + to;
    MapiRecipDesc recipient = {};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = to.GetNarrowText();
    recipient.lpszAddress = smtp.GetNarrowText();
    char empty[1] = "";
    MapiMessage message = {};
    message.lpszSubject = empty;
    message.lpszNoteText = empty;
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    const ULONG result = send(0, 0, &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    if (result == SUCCESS_SUCCESS) {
      outcome = kMailOpened;
    } else if (result == MAPI_E_USER_ABORT) {
      outcome = kMailCancelled;
    }
  }
  ::FreeLibrary(mapi);
  return outcome;
}
