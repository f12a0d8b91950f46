// Resource ids, shared by the .rc files and the code.
#pragma once

// The main frame: menu, icon, document string and command-icon strip.
#define IDR_MAINFRAME 5007
#define IDR_QUICK_ACCESS_MENU 5008
#define IDR_ACCOUNT_TOOLBAR 5000
#define IDB_ACCOUNT_TOOLBAR 1004
#define IDB_ACCOUNT_TOOLBAR_HOT 1005
#define IDB_ACCOUNT_TOOLBAR_DISABLED 1006

// Dialogs of the framework's own tests and of the demonstration.
#define IDD_TEST_DIALOG 3900
#define IDC_TEST_EDIT 3901
#define IDC_TEST_READONLY 3902
