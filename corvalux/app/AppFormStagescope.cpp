// The visualiser commands of the application handler.

#include "App.h"
#include "AppForm.h"
#include "Fixtures.h"

bool AppForm::stagescopeConnected()
{
    return m_app->stagescopeConnected();
}

void AppForm::stagescopeChangeLightShow()
{
    m_app->stagescopeSendOut(QStringLiteral("CHANGE_LIGHTSHOW"));
    // The peer reloads, then wants every universe afresh.
    m_app->updateStagescopeOutput();
    m_app->updateDmxOutput();
}

void AppForm::stagescopeReloadFixtures()
{
    m_app->stagescopeSendOut(QStringLiteral("RELOAD_FIXTURES"));
    m_app->updateStagescopeOutput();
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
