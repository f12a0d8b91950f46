#pragma once
// The configured default check layout: section "CheckPrint" of the configuration file, keys
// "DateText", "PayeeText", "AmountText", "WrittenAmountText" and "MemoText" in the stored
// position form, and "CheckWidth" in inches.

class CCheckPrintFormat;
class CPrivateProfileFile;

// Resets the layout to the built-in defaults, then reads the section: a missing or malformed
// position stays 10,0,0 (three numbers out of range stand as read), and "CheckWidth" replaces
// 6.0 only when it reads as a number above 0. True when the result is usable.
bool LoadCheckPrintFormatFromProfile(const CPrivateProfileFile& profile, CCheckPrintFormat* layout);
