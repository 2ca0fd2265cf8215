// The visualiser commands of the application handler.

#include "App.h"
#include "AppForm.h"
#include "DmxEngine.h"
#include "Fixtures.h"

namespace {
// The peer reloads, then wants every universe afresh. Its frames are asked
// for once the text has left, not before: a burst of selections may still
// be draining ahead of the text, and the frames, which leave from the
// engine's own socket, would reach the peer first and be dropped while it
// reloads. Runs on the link socket's thread; the flag is the engine's atomic.
DatagramPacer::AfterWrite refreshFramesOf(App *app)
{
    DmxEngine *engine = app->dmxEngine();
    return [engine] { engine->updateStagescopeOutput(); };
}
} // namespace

bool AppForm::stagescopeConnected()
{
    return m_app->stagescopeConnected();
}

void AppForm::stagescopeChangeLightShow()
{
    m_app->stagescopeSendOut(QStringLiteral("CHANGE_LIGHTSHOW"), refreshFramesOf(m_app));
    m_app->updateDmxOutput();
}

void AppForm::stagescopeReloadFixtures()
{
    m_app->stagescopeSendOut(QStringLiteral("RELOAD_FIXTURES"), refreshFramesOf(m_app));
    m_app->updateDmxOutput();
}

void AppForm::stagescopeDeSelectFixtures()
{
    m_app->stagescopeSendOut(QStringLiteral("DESELECT_FIXTURES"));
}

void AppForm::stagescopeSelectFixture(QString fixtureId, bool value)
{
    if (!m_app->stagescopeConnected())
        return;
    const QString fixture
        = m_app->stagescopeUsesIds() ? fixtureId : m_app->fixtures()->fixtureNameById(fixtureId);
    if (value)
        m_app->stagescopeSendOut(
            QStringLiteral("SELECT_FIXTURE|") + fixture + QStringLiteral("|0"));
    else
        m_app->stagescopeSendOut(QStringLiteral("DESELECT_FIXTURE|") + fixture);
}
