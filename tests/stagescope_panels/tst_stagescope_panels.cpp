// The visualiser's editing panels in the whole main window: drawer, splash,
// settings dialogs, transform tools and groups, over the set-up the
// window's markup tests share.

#include "Communication.h"
#include "LinkSocket.h"
#include "StagescopeStage.h"

#include <QAbstractSocket>

class PanelsSupport : public StageSupport
{
    Q_OBJECT

public:
    // Sockets the link holds (the UDP one lives in its LinkSocket); a
    // closed one goes at the next turn of the event loop.
    Q_INVOKABLE int linkSockets() const
    {
        if (!m_scene || !m_scene->getCommunication())
            return -1;
        const stagescope::Communication *link = m_scene->getCommunication();
        return int(link->findChildren<QAbstractSocket *>().size()
            + link->findChildren<LinkSocket *>().size());
    }

    // The groups file the last save wrote.
    Q_INVOKABLE QString savedGroups() const
    {
        return QString::fromUtf8(readFile(m_scene->getPathSave() + "groups.xml"));
    }

    // The controller's light-show port and the port it hears the visualiser
    // on, as the show's set-up wrote them for the link.
    Q_INVOKABLE QVariantList controllerPorts() const
    {
        if (!m_app)
            return {};
        return {m_app->config().extAppPort, m_app->config().stagescopePort};
    }
};

class PanelsSetup : public StageViewSetup
{
    Q_OBJECT

public:
    PanelsSetup()
        : StageViewSetup(new PanelsSupport)
    {
    }
};

QUICK_TEST_MAIN_WITH_SETUP(stagescope_panels, PanelsSetup)

#include "tst_stagescope_panels.moc"
