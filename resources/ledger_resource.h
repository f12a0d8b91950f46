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
// The ledger's numbered texts.
#define IDS_ADD_TRANSACTION_TITLE 6056
#define IDS_INVALID_AMOUNT 6057
#define IDS_DELETE_TRANSACTIONS_FAILED 6251
#define IDS_DELETE_TRANSACTIONS_QUESTION 6252
#define IDS_EDIT_TRANSACTION_TITLE 6268
#define IDS_RECORD_TRANSACTION_TITLE 6273
#define IDS_TRANSFER_CATEGORY_NAME 6478
// The bank reconciliation's outcomes.
#define IDS_RECONCILE_BALANCES_MATCH 6064
#define IDS_RECONCILE_NO_SOLUTION_CLEARED 6070
#define IDS_RECONCILE_NO_SOLUTION 6071
// The ledger's column headings and the type lists' items, by the numbers the account layout
// gives them (accounts/core/AccountLayout.cpp).
#define IDS_LEDGER_BALANCE 6001
#define IDS_LEDGER_CATEGORY 6002
#define IDS_LEDGER_CHARGE 6003
#define IDS_LEDGER_CHECK_TYPE 6004
#define IDS_LEDGER_CREDIT 6005
#define IDS_LEDGER_DATE 6006
#define IDS_LEDGER_DEPOSIT 6007
#define IDS_LEDGER_INDEX 6008
#define IDS_LEDGER_MEMO 6009
#define IDS_LEDGER_PAYEE 6010
#define IDS_LEDGER_PAYMENT 6011
#define IDS_LEDGER_PRINCIPAL 6012
#define IDS_LEDGER_WITHDRAWAL 6014
#define IDS_TYPE_ITEM_CHARGE 6473
#define IDS_TYPE_ITEM_DEPOSIT 6474
#define IDS_TYPE_ITEM_PAYMENT 6475
#define IDS_TYPE_ITEM_PRINCIPAL 6476
#define IDS_TYPE_ITEM_WITHDRAWAL 6477
// Said after one half of a transfer was edited: the other account's half stays as it was.
#define IDS_TRANSFER_OTHER_HALF 6622
