// Resource ids of publishing lists and printing checks: their texts, the check memo dialog, and
// the check layout editor's dialogs, picture and toolbar.
#pragma once

#define IDS_PRINT_CHECK_FAILED 6199
#define IDS_CHECK_WIDTH_INVALID 6309
#define IDS_CHECK_POSITION_INVALID 6310
#define IDS_DATE_POSITION 6311
#define IDS_MEMO_POSITION 6312
#define IDS_AMOUNT_POSITION 6313
#define IDS_PAYEE_SAMPLE 6314
#define IDS_PAYEE_POSITION 6315
#define IDS_CHECK_PRINTING_TOOLBAR 6316
#define IDS_WRITTEN_AMOUNT_POSITION 6317
#define IDS_PRINT_CHECK_DOCUMENT 6370
#define IDS_CSV_AS_OF 6371
#define IDS_PUBLISH_CSV_TITLE 6372
#define IDS_PUBLISH_CSV_FAILED 6373
#define IDS_PDF_AS_OF 6374
#define IDS_PUBLISH_PDF_TITLE 6375
#define IDS_PUBLISH_PDF_FAILED 6376
#define IDS_PDF_PAGE 6377
// The status bar's word after a publish: where the file went.
#define IDS_PUBLISHED_TO 6620

// Specify Check Memo.
#define IDD_SPECIFY_CHECK_MEMO 3039
#define IDC_CHECK_MEMO 2156

// The check layout editor: its picture, commands, controls and dialogs.
#define IDB_CHECK_PICTURE 1025
#define ID_CHECK_WIDTH 4089
#define ID_TEST_CHECK 4099
// Its toolbar (Test, Check Width, Help) and the toolbar's image strips (normal, hot, disabled).
#define IDR_CHECK_PRINTING_TOOLBAR 5009
#define IDB_CHECK_PRINTING_TOOLBAR 1031
#define IDB_CHECK_PRINTING_TOOLBAR_HOT 1032
#define IDB_CHECK_PRINTING_TOOLBAR_DISABLED 1033
#define IDD_CHECK_WIDTH 3025
#define IDC_CHECK_VERTICAL_ORIENTATION 3026
#define IDC_CHECK_WIDTH_INCHES 3027
#define IDD_EDIT_CHECK_POSITION 3028
#define IDC_CHECK_FONT_HEIGHT 2109
#define IDC_CHECK_HORIZONTAL_OFFSET 2110
#define IDC_CHECK_VERTICAL_OFFSET 2111
