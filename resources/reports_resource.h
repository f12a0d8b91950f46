// Resource identifiers of the reports' windows.
#pragma once

#define IDD_CATEGORY_DRILLDOWN 3017
#define IDD_PAYEE_DRILLDOWN 3032
#define IDS_REPORT_FILTERS 6470
#define IDD_TRANSACTION_REPORT 3044
