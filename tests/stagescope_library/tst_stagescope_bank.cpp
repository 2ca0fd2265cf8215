// The controller's model bank as the controller sends it to the visualiser,
// read by the visualiser's model reader: every gobo level names one of our
// gobo images and shows as a gobo (or a shaking gobo), every gobo rotation
// level as a rotation preset.
#include "Channel.h"
#include "FileManager.h"
#include "Profile.h"

// The controller's side, to write the texts exactly as it sends them.
#include "DmxTypes.h"
#include "Fixtures.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QReadWriteLock>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace stagescope;

namespace {

const QString kBank = QStringLiteral("../Corvalux/fixtures_bank/");

QStringList s_messages;
QtMessageHandler s_previousHandler = nullptr;

void collectMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_messages << message;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

// A model text as the controller's light-show answer carries it.
QString modelLine(const FixtureMode &mode)
{
    QDomDocument document;
    QDomElement root = document.createElement("Model");
    root.setAttribute("name", mode.model + '_' + mode.mode);
    document.appendChild(root);
    Fixtures::writeViewElement(document, root, &mode);
    Fixtures::writeChannelsElement(document, root, &mode);
    return document.toString(-1).replace('\n', "&#xa;");
}

} // namespace

class TestStagescopeBank : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void goboLevelsShow_data();
    void goboLevelsShow();

private:
    QTemporaryDir m_models;
    std::unique_ptr<ChannelPatch> m_patch;
    QReadWriteLock m_lock;
    std::unique_ptr<Fixtures> m_store;
};

void TestStagescopeBank::initTestCase()
{
    QVERIFY(m_models.isValid());
    m_patch = std::make_unique<ChannelPatch>();
    m_patch->clear();
    m_store = std::make_unique<Fixtures>(m_patch.get(), &m_lock, m_models.path() + '/');
    m_store->setInstallationPath("../Corvalux/");
    s_previousHandler = qInstallMessageHandler(collectMessages);
}

void TestStagescopeBank::cleanupTestCase()
{
    qInstallMessageHandler(s_previousHandler);
}

void TestStagescopeBank::goboLevelsShow_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("mode");

    // Every model and mode of the bank, enciphered or not.
    QDirIterator it(kBank, {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
    int rows = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString model = QFileInfo(file).completeBaseName();
        QDomDocument document;
        if (!document.setContent(Fixtures::loadCrypted(file, m_store->modelKey())))
            QFAIL(qPrintable("unreadable " + file));
        if (!m_store->copyXML(file, m_models.filePath(model + ".xml")))
            QFAIL(qPrintable("cannot copy " + file));
        for (QDomElement mode = document.documentElement().firstChildElement("Mode");
             !mode.isNull(); mode = mode.nextSiblingElement("Mode")) {
            const QString name = mode.attribute("name");
            QTest::newRow(qPrintable(model + " " + name)) << model << name;
            ++rows;
        }
    }
    QVERIFY(rows >= 8);
}

void TestStagescopeBank::goboLevelsShow()
{
    QFETCH(QString, model);
    QFETCH(QString, mode);

    const FixtureMode *fixtureMode = m_store->loadFixtureModel(model, mode);
    QVERIFY(fixtureMode);
    FileManager files;
    ProfileList profiles;
    files.readModel(modelLine(*fixtureMode), profiles);
    QCOMPARE(int(profiles.size()), 1);
    const Profile &profile = *profiles.front();

    for (const auto &channel : profile.channels()) {
        const bool wheel = channel->type() == ChannelType::GoboWheel
            || channel->type() == ChannelType::GoboWheel2;
        const bool rotation = channel->type() == ChannelType::GoboRotate
            || channel->type() == ChannelType::GoboRotate2;
        for (const auto &level : channel->levels()) {
            const QString where = channel->name() + " " + level->name();
            if (rotation) {
                QVERIFY2(level->preset() == 12 || level->preset() == 13 || level->preset() == 14,
                    qPrintable(where));
            } else if (wheel) {
                QVERIFY2(level->preset() == 10 || level->preset() == 11, qPrintable(where));
                // The image at the level's place on its wheel is the one it
                // names, and we have it.
                const QStringList names = files.goboNames(level->wheel());
                QVERIFY2(level->gobo() < names.size(), qPrintable(where));
                QCOMPARE(names.at(level->gobo()), level->name());
                QVERIFY2(QFileInfo(FileManager::goboFilePath(level->name())).isFile(),
                    qPrintable(where));
            }
        }
    }
    // A shaking gobo is a level of the controller's shake flag.
    for (const FixtureChannel &channel : fixtureMode->channels) {
        const int index = profile.indexOfType(ChannelType::GoboWheel);
        if (channel.name != QLatin1String("gobo_wheel") || index < 0)
            continue;
        int i = 0;
        for (const FixtureLevel &level : channel.levels) {
            const Level *read = profile.channels().at(size_t(index))->level(i++);
            QVERIFY(read);
            QCOMPARE(read->preset() == 11, level.shake);
        }
    }

    // Every image the show needs is painted from our files.
    s_messages.clear();
    files.buildGoboAtlas();
    QVERIFY2(s_messages.filter("Error gobos").isEmpty(), qPrintable(s_messages.join('\n')));
}

QTEST_MAIN(TestStagescopeBank)
#include "tst_stagescope_bank.moc"
