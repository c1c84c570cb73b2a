// The settings sheet's facts from the processor and the services, and what its rows do.
#include "editor/HushwardenEditor.h"

#include "engine/HushwardenEngine.h"
#include "services/ServiceSettings.h"
#include "services/UnitTelemetry.h"
#include "services/UnitUpdate.h"
#include "services/VersionRules.h"
#include "shell/HushwardenProcessor.h"

namespace Wembrix::Hushwarden
{
namespace
{
// Marks only non-parameter state as changed, so the host is not told of any parameter edit.
juce::AudioProcessorListener::ChangeDetails stateChanged()
{
    return juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true);
}
}  // namespace

// True only when slot 0 holds the Hushwarden engine kind, that engine exists, and its
// highResolution flag is nonzero.
bool HushwardenEditor::engineHighResolution() const
{
    const auto& slot = processor.getRack().slots[0];
    const auto* engine = slot.hushwarden.get();
    return slot.kind.load() == DSP::FxRack::HUSHWARDEN && engine != nullptr && engine->highResolution.load() != 0;
}

// With no update service, present stays false and the other fields keep their defaults.
UpdateStatusCopy HushwardenEditor::updateStatus() const
{
    UpdateStatusCopy copy;
    if (const auto* service = processor.getUpdateService())
    {
        const auto report = service->readStatus();
        copy.present = true;
        copy.status = report.status;
        copy.version = report.version;
        copy.notes = report.notes;
        copy.message = report.message;
    }
    return copy;
}

// Builds a fresh snapshot on each call from the editor's state, the processor and the services.
SettingsFacts HushwardenEditor::settingsFacts() const
{
    SettingsFacts facts;
    facts.viewSpeed = state.viewSpeed;
    facts.highResolution = engineHighResolution();
    facts.law = processor.getLaw();
    facts.lawOffered = processor.isLawOffered();
    facts.latencySamples = processor.getLatencySamples();
    facts.preparedRate = processor.renderSampleRate;
    facts.currentRate = processor.getSampleRate();
    facts.version = HUSH_VERSION_STRING;
    facts.testStage = Standalone::testStageFor ("hushwarden");
    facts.update = updateStatus();
    facts.expectedPublisher = Standalone::hasExpectedPublisher();
    facts.cannotVerifyMessage = Standalone::cannotVerifyMessage();
    facts.reportStatus = state.report.status;
    facts.consent = crashReportConsent;
    return facts;
}

// The rows are rebuilt on each call and the kind is looked up among them. An unknown kind returns
// before the repaint. The last two arguments are unused.
void HushwardenEditor::settingsAction (int kind, int, juce::Point<float>)
{
    const auto rows = buildSettingsRows();
    const int i = Hushwarden::findSettingsRow (rows, kind);
    if (i < 0)
        return;
    const auto& row = rows[(size_t) i];
    switch (kind)
    {
        case rowResolution:
            // Never waits for the audio thread: the engine is rebuilt on a later tick.
            processor.requestResolution (! engineHighResolution());
            // The host is told at once that non-parameter state changed, while the rebuild itself
            // is still pending.
            processor.updateHostDisplay (stateChanged());
            break;
        case rowSound:
            input.pushUndoState();
            // The undo state is pushed first. Any law below 2 becomes 2, and 2 or above becomes 1.
            processor.setLaw (processor.getLaw() < 2 ? 2 : 1);
            processor.updateHostDisplay (stateChanged());
            break;
        case rowUpdate:
        {
            // An empty action label means the row offers nothing to do.
            if (row.action.isEmpty())
                break;
            const auto status = updateStatus();
            // The update goes to the maker's web site when the publisher is not the expected one
            // and an update is available, or when the status is the cannot-verify message.
            // Otherwise the update service runs.
            const bool elsewhere = (! Standalone::hasExpectedPublisher() && status.present
                                    && status.status == Standalone::UnitUpdate::available)
                || isCannotVerifyStatus (status, Standalone::cannotVerifyMessage());
            if (elsewhere)
            {
                // Each service is checked first, since an environment may leave it empty.
                if (environment.services.openUrl)
                    environment.services.openUrl (juce::URL (environment.services.makerWebAddress));
            }
            else if (environment.services.requestUpdateRun)
                environment.services.requestUpdateRun (processor);
            break;
        }
        case rowReport:
            // The report form opens only from the open settings sheet, and only when no form is
            // already open.
            if (row.action.isNotEmpty() && state.overlay == overlaySettings && ! state.report.open)
                openReportForm();
            break;
        case rowCrashReports:
            // The consent flips and is written at once, not when the sheet closes.
            crashReportConsent = ! crashReportConsent;
            Standalone::writeTelemetryConsent (crashReportConsent);
            break;
        default: break;
    }
    // Reached by every kind the rows know, including ones with no action here.
    repaint();
}
}  // namespace Wembrix::Hushwarden
