// Resource ids of the scheduled transactions: the pane's row images and commands, the scheduled
// transaction dialog, the list of all scheduled transactions with its toolbar, and the move
// dialog.
#pragma once

#define IDB_SCHEDULED_ROW_IMAGES 1034
#define IDB_ALL_SCHEDULED_TOOLBAR 1008
#define IDB_ALL_SCHEDULED_TOOLBAR_HOT 1009
#define IDB_ALL_SCHEDULED_TOOLBAR_DISABLED 1010
#define IDR_ALL_SCHEDULED_TOOLBAR 5001
#define IDS_ALL_SCHEDULED_TOOLBAR 6059

// Commands of the scheduled-transactions lists.
#define ID_RECORD_TRANSACTION 4007
#define ID_RECORD_SCHEDULED 4038
#define ID_MOVE_SCHEDULED 4063
#define ID_SKIP_SCHEDULED 4088

// The scheduled transaction dialog.
#define IDD_ADD_SCHEDULED 3007
#define IDC_SCHEDULED_NOTES 2038
#define IDC_SCHEDULED_ACCOUNT_PAYEES 2039
#define IDC_SCHEDULED_CATEGORY 2040
#define IDC_SCHEDULED_PAYEE 2041
#define IDC_SCHEDULED_PERIOD 2042
#define IDC_SCHEDULED_DATE 2043
#define IDC_SCHEDULED_TYPE 2044
#define IDC_SCHEDULED_DAYS 2045

// All scheduled transactions, and the move dialog.
#define IDD_ALL_SCHEDULED 3012
#define IDD_MOVE_SCHEDULED 3030
#define IDC_MOVE_SCHEDULED_ACCOUNT 2116
// The scheduled transactions' numbered texts: the lists' headings, the pane's title, the dialog's
// titles and the questions.
#define IDS_ADD_SCHEDULED_TITLE 6049
#define IDS_DELETE_SCHEDULED_QUESTION 6242
#define IDS_EDIT_SCHEDULED_TITLE 6263
#define IDS_SCHEDULED_ACCOUNT 6318
#define IDS_SCHEDULED_CATEGORY 6319
#define IDS_SCHEDULED_DUE_DATE 6320
#define IDS_SCHEDULED_LAST_AMOUNT 6321
#define IDS_SCHEDULED_NOTES 6322
#define IDS_SCHEDULED_PAYEE 6323
#define IDS_SCHEDULED_PERIOD 6324
#define IDS_UPCOMING_TRANSACTIONS 6325
#define IDS_SKIP_SCHEDULED_QUESTION 6403
// The numbered texts of the scheduled transactions' frequencies.
#define IDS_FREQUENCY_ANNUAL 6362
#define IDS_FREQUENCY_BI_ANNUAL 6363
#define IDS_FREQUENCY_BI_WEEKLY 6364
#define IDS_FREQUENCY_MONTHLY 6365
#define IDS_FREQUENCY_QUARTERLY 6366
#define IDS_FREQUENCY_SEMI_ANNUAL 6367
#define IDS_FREQUENCY_TWICE_PER_MONTH 6368
#define IDS_FREQUENCY_WEEKLY 6369
#define IDS_FREQUENCY_15TH_AND_LAST_DAY 6481
#define IDS_FREQUENCY_1ST_AND_15TH 6482
