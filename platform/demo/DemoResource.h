// Resource ids of the demonstration program.
#pragma once

#define IDD_DEMO_DIALOG 3950
#define IDC_DEMO_ICON 3951
#define IDC_DEMO_VERSION 3952
#define IDC_DEMO_FOLDER 3953
#define IDC_DEMO_REMEMBER 3954
#define IDS_DEMO_READY 3960
#define IDS_DEMO_PANEL 3961
