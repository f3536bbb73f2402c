// The refusal alerts, shown through the alert templates "REFUSAL2" and
// "REFUSAL3".
#include "ui/refusals.h"

#include "frame/alerts.h"

void ShowRefusalHost()
{
    ShowAlertDialog("REFUSAL2");
}
void ShowRefusalMultichannel()
{
    ShowAlertDialog("REFUSAL3");
}
