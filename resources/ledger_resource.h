// Resource ids of the account ledger: its row images, the list's context menus, the transaction,
// transfer, assign and text-filter dialogs and their controls, and the ledger's other commands.
#pragma once

#define IDB_LEDGER_ROW_IMAGES 1003
#define IDR_LIST_POPUPS 5010
#define IDC_LEDGER_SPLITTER_CURSOR 2157

// Commands of the list's context menu that the toolbar does not carry.
#define ID_EXCLUDE_SELECTED 4039
#define ID_FIND_IN_LIST 4041
#define ID_PUBLISH_CSV 4075
#define ID_INCLUDE_SELECTED 4048
#define ID_SIZE_COLUMNS_TO_DATA 4087

// The transaction dialog.
#define IDD_ADD_TRANSACTION 3010
#define IDC_TRANSACTION_ACCOUNT_PAYEES 2056
#define IDC_TRANSACTION_AMOUNT 2057
#define IDC_TRANSACTION_CATEGORY 2058
#define IDC_TRANSACTION_CHECK 2059
#define IDC_TRANSACTION_MEMO 2060
#define IDC_TRANSACTION_PAYEE 2061
#define IDC_TRANSACTION_KIND 2062
#define IDC_TRANSACTION_DATE 2063
#define IDC_TRANSACTION_TYPE 2064
#define IDC_PAYEE_PICKER 399
#define IDC_DATE_FIELD 265

// Assign category and assign payee.
#define IDD_ASSIGN_CATEGORY 3013
#define IDC_ASSIGN_CATEGORY_LIST 2065
#define IDD_ASSIGN_PAYEE 3014
#define IDC_ASSIGN_PAYEE_NAME 2066

// Show entries containing text.
#define IDD_SHOW_CONTAINING_TEXT 3038
#define IDC_FILTER_CASE_SENSITIVE 2094
#define IDC_FILTER_ALL_WORDS 2095
#define IDC_FILTER_ANY_WORD 2096
#define IDC_FILTER_EXACT 2097
#define IDC_FILTER_TEXT 2100

// Transfer funds.
#define IDD_TRANSFER_FUNDS 3045
#define IDC_TRANSFER_TARGET 2205
#define IDC_TRANSFER_AMOUNT 2206
#define IDC_TRANSFER_CATEGORY 2207
#define IDC_TRANSFER_MEMO 2208
#define IDC_TRANSFER_DATE 2209
