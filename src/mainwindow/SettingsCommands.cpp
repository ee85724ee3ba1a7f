// The Tools menu's Settings and Applications commands: each shows its
// dialog over the main window, takes the values back on OK and saves them.
#include "app/MainGUI.h"
#include "dialogs/AutoLaunch.h"
#include "dialogs/Settings.h"
#include "mainwindow/AutoStartingApps.h"
#include "ui/ErrorReport.h"

void TNvMainGUIForm::ActionSettingsExecute() {
    TSettingsForm form;
    form.Create(Handle());
    // Two options are shown the other way round from how they are kept.
    form.CheckBoxLoadWithWindows().SetChecked(!FNoAutoLoad);
    form.CheckBoxAllowNonAdminModify().SetChecked(FAllowNonAdminModify);
    form.CheckBoxSystemWideLinks().SetChecked(!FLocalLinks);
    form.CheckBoxShowTrayIcon().SetChecked(FShowIcon);
    form.CheckBoxAllowEject().SetChecked(FAllowEject);
    if (form.ShowModal() != mrOk)
        return;
    FNoAutoLoad = !form.CheckBoxLoadWithWindows().Checked();
    FAllowNonAdminModify = form.CheckBoxAllowNonAdminModify().Checked();
    FLocalLinks = !form.CheckBoxSystemWideLinks().Checked();
    FShowIcon = form.CheckBoxShowTrayIcon().Checked();
    FAllowEject = form.CheckBoxAllowEject().Checked();
    // The options hold in memory from here; a failed save is reported as it is.
    try {
        SetTrayIconVisible(FShowIcon);
        SaveConfig(csSettings);
        SaveRegistrySettings();
    } catch (...) {
        ReportCurrentException(Handle());
    }
}

bool TNvMainGUIForm::ActionAppsUpdate() const {
    // The applications start in every user's session: only an administrator
    // may name them, whatever the configuration lets other users change.
    return CanModify() && FIsAdministrator;
}

void TNvMainGUIForm::ActionAppsExecute() {
    if (!ActionAppsUpdate() || !FAutoStaringApps)
        return;
    TAutoLaunchForm form(FAutoStaringApps->Items());
    if (form.Execute(Handle()) != mrOk)
        return;
    FAutoStaringApps->Items() = form.AutoStartingApps();
    // Saved at once, so an edit does not wait for some later save that a crash could prevent.
    try {
        SaveConfig(csSettings);
    } catch (...) {
        ReportCurrentException(Handle());
    }
}
