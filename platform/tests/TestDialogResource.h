// Ids of the dialog that the platform layer's tests open. It lives with the tests: the program
// itself never carries it.
#pragma once

#define IDD_TEST_DIALOG 3900
#define IDC_TEST_EDIT 3901
#define IDC_TEST_READONLY 3902
