/*
 * Reads a check layout from the configuration file on top of the built-in defaults. Each position
 * goes through ReadPosition and the width is scanned separately; the combined layout is then
 * judged as a whole.
 */
#include "model/CheckPrintProfile.h"

#include "foundation/KeelFormat.h"
#include "foundation/KeelString.h"
#include "model/CheckPrintFormat.h"
#include "model/PrivateProfileFile.h"

namespace {

const char kSection[] = "CheckPrint";

void ReadPosition(const CPrivateProfileFile& profile, const char* key,
                  CCheckPrintFormatEntry* position) {
  CKeelString text;
  if (profile.GetString(kSection, key, &text)) {
    // The result can be ignored: a malformed text has already become the defaults, and numbers out
    // of range make the IsValid call at the end of the load fail.
    CCheckPrintFormat::ParseEntry(text, position);
  } else {
    position->SetDefaults();
  }
}

}  // namespace

bool LoadCheckPrintFormatFromProfile(const CPrivateProfileFile& profile, CCheckPrintFormat* layout) {
  if (layout == nullptr) return false;
  layout->SetDefaults();
  ReadPosition(profile, "DateText", &layout->DatePosition);
  ReadPosition(profile, "PayeeText", &layout->PayeePosition);
  ReadPosition(profile, "AmountText", &layout->AmountPosition);
  ReadPosition(profile, "WrittenAmountText", &layout->WrittenAmountPosition);
  ReadPosition(profile, "MemoText", &layout->MemoPosition);
  CKeelString widthText;
  double width = 0.0;
  if (profile.GetString(kSection, "CheckWidth", &widthText) &&
      KeelScan(widthText.GetNarrowText(), "%lf", &width) == 1 && width > 0.0) {
    layout->CheckWidth = width;
  }
  return layout->IsValid();
}
