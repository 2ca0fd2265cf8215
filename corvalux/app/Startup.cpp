#include "Startup.h"

#include "App.h"
#include "AppForm.h"
#include "BoardsForm.h"
#include "FadersForm.h"
#include "FixturesForm.h"
#include "GeneratorForm.h"
#include "GroupsForm.h"
#include "StandAloneForm.h"
#include "TimeLineForm.h"
#include "TwoDViewForm.h"
#include "GeneratorGraph.h"
#include "GeneratorScale.h"
#include "ImageItem.h"
#include "TimeLineLight.h"
#include "TimeLineScale.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>

void quitWhenRootFails(QQmlApplicationEngine &engine, QCoreApplication &application,
                       const QUrl &url)
{
    QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreated, &application,
            [url](QObject *object, const QUrl &objectUrl) {
                if (!object && url == objectUrl)
                    QCoreApplication::exit(-1);
            },
            Qt::QueuedConnection);
}

void registerDrawingItems()
{
    qmlRegisterType<ImageItem>("ImageItem", 1, 0, "ImageItem");
    qmlRegisterType<GeneratorScale>("GeneratorItems", 1, 0, "GeneratorScale");
    qmlRegisterType<GeneratorGraph>("GeneratorItems", 1, 0, "GeneratorGraph");
    qmlRegisterType<TimeLineScale>("TimeLineItems", 1, 0, "TimeLineScale");
    qmlRegisterType<TimeLineLight>("TimeLineItems", 1, 0, "TimeLineLight");
}

void publishHandlers(QQmlContext *context, App &app)
{
    context->setContextProperty("fadersFormHandler", app.fadersForm());
    context->setContextProperty("appFormHandler", app.appForm());
    context->setContextProperty("twoDViewFormHandler", app.twoDViewForm());
    context->setContextProperty("fixturesFormHandler", app.fixturesForm());
    context->setContextProperty("groupsFormHandler", app.groupsForm());
    context->setContextProperty("generatorFormHandler", app.generatorForm());
    context->setContextProperty("boardsFormHandler", app.boardsForm());
    context->setContextProperty("standAloneFormHandler", app.standAloneForm());
    context->setContextProperty("timeLineFormHandler", app.timeLineForm());
}
