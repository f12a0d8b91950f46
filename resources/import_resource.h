// Resource ids of the statement import: the import file dialog and the texts of the three import
// commands (titles and outcome messages).
#pragma once

#define IDD_IMPORT_DATA_FILE 3022
#define IDC_IMPORT_ACCOUNT_NAME 2101
#define IDC_IMPORT_BROWSE 2102
#define IDC_IMPORT_FILE_PATH 2103

#define IDS_IMPORT_CSV_FAILED 6206
#define IDS_IMPORT_CSV_DONE 6207
#define IDS_IMPORT_CSV_TITLE 6282
#define IDS_IMPORT_QFX_TITLE 6283
#define IDS_IMPORT_QIF_TITLE 6284
#define IDS_IMPORT_FILE_MISSING 6285
#define IDS_IMPORT_QFX_FAILED 6379
#define IDS_IMPORT_QFX_DONE 6380
#define IDS_IMPORT_QIF_FAILED 6381
#define IDS_IMPORT_QIF_DONE 6382
// The numbered texts of the imports' transaction types.
#define IDS_IMPORT_ATM 6270
#define IDS_IMPORT_TRANSFER 6272
