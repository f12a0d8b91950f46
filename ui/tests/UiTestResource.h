// Ids of the dialog that the user-interface framework's tests open.
#pragma once

#define IDD_UI_TEST_DIALOG 3950
#define IDC_UI_TEST_MULTILINE 3951
#define IDC_UI_TEST_WANTRETURN 3952
#define IDC_UI_TEST_EDIT 3953
#define IDC_UI_TEST_PLACEHOLDER 3954
#define IDC_UI_TEST_GROUP 3955
#define IDS_UI_TEST_GROUP_DATES 3970
#define IDS_UI_TEST_GROUP_ACCOUNTS 3971
#define IDS_UI_TEST_GROUP_TOTALS 3972
