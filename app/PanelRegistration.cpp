// Every feature's panels, registered with the main display when the frame is created. A feature
// adds one call here to its own registration function (see shell/MainDisplay.h).
#include "app/PanelRegistration.h"

#include "accounts/AccountLedgerPanel.h"
#include "accounts/MaintenancePanels.h"
#include "investments/StockLedgerPanel.h"
#include "reports/ChartPanel.h"
#include "reports/ReportPanel.h"

void RegisterProgramPanels(CMainDisplay& display) {
  RegisterLedgerPanels(display);
  RegisterMaintenancePanels(display);
  RegisterReportPanels(display);
  RegisterChartPanels(display);
  RegisterInvestmentPanels(display);
}
