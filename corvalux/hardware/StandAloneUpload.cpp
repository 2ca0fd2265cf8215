/*
 * Builds the button and function records that a stand-alone interface receives, and starts their
 * upload. buildUploadRecords reads the form's ini file one group at a time: buttons up to the
 * first one without a zone, then colour wheels, master dimmers, speed faders and follow spots. It
 * writes flags, names and per-channel codes into the byte image of the functions record.
 * uploadData converts the button scenes, builds both records and refuses the upload when the
 * context reports scenes the interface could not reach; outOfReachText then tells which buttons to
 * fix. A refusal, and the result of a transfer that started, reach uploadFinished through the
 * event loop after uploadData has returned.
 */
#include "StandAloneForm.h"

#include "DmxTypes.h"
#include "FixtureTypes.h"
#include "Fixtures.h"
#include "HardwareContext.h"
#include "StandAloneLog.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>

#include <cstring>
#include <memory>

namespace {

using Functions = StandAloneFunctions;

constexpr int kColorWheels = 4;
constexpr int kDimmers = 4;
constexpr int kSpeedFaders = 4;
constexpr int kFollowSpots = 2;
// Marks a follow-spot channel field that the fixture does not fill; an offset of 255 or more
// cannot be stored either and gets this value.
constexpr quint8 kNoOffset = 255;
// Written as a spot's fixture address before its keys are read, so it stays there when no key
// names a usable fixture.
constexpr quint16 kNoFixture = 0xFFFF;

// The entries of a stored channel list: each name is followed by "|"; the
// text after the last "|" is not an entry.
QStringList listEntries(const QString &text)
{
    QStringList entries = text.split(QLatin1Char('|'));
    // For "red|green|" the split gives "red", "green" and an empty tail, which is dropped; an
    // empty text splits into one empty string and gives an empty list.
    entries.removeLast();
    return entries;
}

bool inTable(int channel)
{
    return channel >= 0 && channel < kMaxChannels;
}

// The fixture that a key of a function group names, with a mode; null for
// "Enabled", "Name", a fixture deleted since or one without a model.
const Fixture *keyFixture(const HardwareContext *app, const QString &key)
{
    const Fixture *fixture = app->fixtures()->fixtureById(key);
    // The callers dereference fixture->mode without a check, so a fixture without a mode must come
    // back as null.
    return fixture && fixture->mode ? fixture : nullptr;
}

QString functionName(const QSettings &settings, const char *defaultName, int k)
{
    const QString name = settings.value(QStringLiteral("Name")).toString();
    // With no stored name, k = 2 and "Dimmer " give "Dimmer 2".
    return name.isEmpty() ? QLatin1String(defaultName) + QString::number(k) : name;
}

// The offset field a follow spot fills for a channel's unique name; -1 for
// a name the spot does not use.
int spotField(const QString &uniqueName)
{
    static const struct
    {
        const char *name;
        int field;
    } kFields[] = {{"pan", Functions::kSpotPanOffset}, {"pan_fine", Functions::kSpotuPanOffset},
        {"tilt", Functions::kSpotTiltOffset}, {"tilt_fine", Functions::kSpotuTiltOffset},
        {"shutter", Functions::kSpotShutterOffset}, {"dimmer", Functions::kSpotDimmerOffset},
        {"red", Functions::kSpotRedOffset}, {"green", Functions::kSpotGreenOffset},
        {"blue", Functions::kSpotBlueOffset}, {"white", Functions::kSpotWhiteOffset}};
    // Exact, case-sensitive match against the table; the first hit wins.
    for (const auto &entry : kFields) {
        if (uniqueName == QLatin1String(entry.name))
            return entry.field;
    }
    return -1;
}

void logFunctions(const Functions &f)
{
    // Returns before any line is built, so the formatting costs nothing while the category is off.
    if (!lcStandAlone().isDebugEnabled())
        return;
    QStringList lines;
    const auto field = [&lines](const QString &name, const QString &value) {
        lines << QStringLiteral("standAloneFunctions.") + name + value;
    };
    field(QStringLiteral("usedColorWheels = "),
        QString::number(f.bytes[Functions::kUsedColorWheelsOffset]));
    field(QStringLiteral("usedDimmerSliders = "),
        QString::number(f.bytes[Functions::kUsedDimmerSlidersOffset]));
    field(QStringLiteral("usedSpeedSliders = "),
        QString::number(f.bytes[Functions::kUsedSpeedSlidersOffset]));
    field(QStringLiteral("usedFollowSpots = "),
        QString::number(f.bytes[Functions::kUsedFollowSpotsOffset]));
    static const struct
    {
        const char *name;
        int field;
        bool wide;
    } kSpotFields[] = {{"spotMinPanValue", Functions::kSpotMinPanOffset, true},
        {"spotMaxPanValue", Functions::kSpotMaxPanOffset, true},
        {"spotMinTiltValue", Functions::kSpotMinTiltOffset, true},
        {"spotMaxTiltValue", Functions::kSpotMaxTiltOffset, true},
        {"spotFixtureAddress", Functions::kSpotFixtureAddressOffset, true},
        {"spotPanOffset", Functions::kSpotPanOffset, false},
        {"spotuPanOffset", Functions::kSpotuPanOffset, false},
        {"spotTiltOffset", Functions::kSpotTiltOffset, false},
        {"spotuTiltOffset", Functions::kSpotuTiltOffset, false},
        {"spotShutterOffset", Functions::kSpotShutterOffset, false},
        {"spotDimmerOffset", Functions::kSpotDimmerOffset, false},
        {"spotRedOffset", Functions::kSpotRedOffset, false},
        {"spotGreenOffset", Functions::kSpotGreenOffset, false},
        {"spotBlueOffset", Functions::kSpotBlueOffset, false},
        {"spotWhiteOffset", Functions::kSpotWhiteOffset, false},
        {"spotShutterValue", Functions::kSpotShutterValueOffset, false}};
    for (const auto &entry : kSpotFields) {
        for (int spot = 0; spot < kFollowSpots; ++spot) {
            // Wide fields are 16-bit values read with spotValue; the others are single bytes.
            const int value
                = entry.wide ? f.spotValue(entry.field, spot) : f.spotByte(entry.field, spot);
            field(QLatin1String(entry.name) + QStringLiteral("[") + QString::number(spot)
                    + QStringLiteral("] = "),
                QString::number(value));
        }
    }
    static const struct
    {
        const char *name;
        int field;
        int count;
    } kNameFields[] = {{"colorWheelNames", Functions::kColorWheelNamesOffset, kColorWheels},
        {"dimmerSliderNames", Functions::kDimmerSliderNamesOffset, kDimmers},
        {"speedSliderNames", Functions::kSpeedSliderNamesOffset, kSpeedFaders},
        {"followSpotNames", Functions::kFollowSpotNamesOffset, kFollowSpots}};
    for (const auto &entry : kNameFields) {
        for (int k = 0; k < entry.count; ++k)
            field(QLatin1String(entry.name) + QStringLiteral("[") + QString::number(k)
                    + QStringLiteral("] = "),
                f.name(entry.field, k));
    }
    for (const QString &line : std::as_const(lines))
        qCDebug(lcStandAlone).noquote() << line;
}

} // namespace

void StandAloneForm::buildUploadRecords(
    short interface, StandAloneButton *buttons, StandAloneFunctions *functions) const
{
    // Both records start at zero, so buttons past the zoned run and every field left unfilled
    // below read 0.
    std::memset(
        static_cast<void *>(buttons), 0, sizeof(StandAloneButton) * StandAloneRecord::kButtonCount);
    std::memset(static_cast<void *>(functions), 0, sizeof(StandAloneFunctions));
    quint8 *f = functions->bytes;

    QSettings settings(m_iniPath, QSettings::IniFormat);

    // Buttons: the zoned run from button 1; the first button without a zone
    // ends it, whatever follows.
    for (int j = 0; j < StandAloneRecord::kButtonCount && j < getButtonsList(interface).size();
         ++j) {
        // Each button's values are read inside its own group, and the group is closed before the
        // loop can break.
        settings.beginGroup(buttonGroup(interface, j));
        const int zone = settings.value(QStringLiteral("Zone"), 0).toInt();
        QString name = settings.value(QStringLiteral("Name")).toString();
        const bool autoStart = settings.value(QStringLiteral("AutoStart"), false).toBool();
        settings.endGroup();
        // Later buttons keep their zeroed records even when they have a zone.
        if (zone == 0)
            break;
        if (name.isEmpty())
            name = QStringLiteral("Button ") + QString::number(j + 1);
        quint8 *record = buttons[j].bytes;
        // Only the low byte of the zone is stored: zone 300 becomes 44.
        record[StandAloneButton::kZoneOffset] = quint8(zone & 0xFF);
        StandAloneRecord::putName(record, StandAloneButton::kNameOffset, name);
        record[StandAloneButton::kAutoStartOffset] = autoStart ? 1 : 0;
        StandAloneRecord::putInt32(record, StandAloneButton::kScheduleOffset, -1);
        qCDebug(lcStandAlone).noquote()
            << "standAloneButton[i] : " << name << zone << int(autoStart);
    }

    // Reads "Enabled" from whichever group is open, so it has to be called between beginGroup and
    // endGroup; wheel k sets bit k-1, and wheel 3 sets 0x04.
    const auto enabledBit = [&](int offset, int k) {
        if (settings.value(QStringLiteral("Enabled"), false).toBool())
            f[offset] |= quint8(1 << (k - 1));
    };
    // Names lie kNameSize bytes apart and k counts from 1, so function 1 starts right at offset.
    const auto putName = [&](int offset, int k, const char *defaultName) {
        StandAloneRecord::putName(f, offset + StandAloneRecord::kNameSize * (k - 1),
            functionName(settings, defaultName, k));
    };

    // Colour wheels: their red, green and blue channels carry the wheel's codes.
    for (int k = 1; k <= kColorWheels; ++k) {
        settings.beginGroup(functionGroup(interface, QStringLiteral("color"), k - 1));
        enabledBit(Functions::kUsedColorWheelsOffset, k);
        putName(Functions::kColorWheelNamesOffset, k, "Color wheel ");
        // Every key of the group is walked, "Enabled" and "Name" included; keyFixture turns away
        // the ones that name no usable fixture.
        for (const QString &key : settings.childKeys()) {
            const Fixture *fixture = m_context ? keyFixture(m_context, key) : nullptr;
            if (!fixture)
                continue;
            for (const QString &entry : listEntries(settings.value(key).toString())) {
                const FixtureChannel *channel = fixture->mode->channelIndex.value(entry);
                if (!channel)
                    continue;
                // The channel's absolute number: the fixture's start plus the channel's offset in
                // its mode.
                const int a = int(fixture->start) + int(channel->offset);
                quint8 code = 0;
                // Wheel k gives its red, green and blue channels 3k-2, 3k-1 and 3k (wheel 2: 4, 5,
                // 6). A listed channel with any other name gets 0 and leaves its byte as it was.
                if (entry == QLatin1String("red"))
                    code = quint8(3 * k - 2);
                else if (entry == QLatin1String("green"))
                    code = quint8(3 * k - 1);
                else if (entry == QLatin1String("blue"))
                    code = quint8(3 * k);
                // A fixture patched before the first channel has no byte here.
                if (!inTable(a))
                    continue;
                // ORed in: codes 1 to 12 stay below 32, so a colour code and a dimmer's k*32 take
                // separate bits of the same channel byte.
                f[Functions::kColorsDimmersOffset + a] |= code;
                qCDebug(lcStandAlone).noquote()
                    << "standAloneFunctions.colorsDimmers[color] = " << fixture->id << entry << a
                    << int(f[Functions::kColorsDimmersOffset + a]);
            }
        }
        settings.endGroup();
    }

    // Master dimmers: every listed channel, whatever its name.
    for (int k = 1; k <= kDimmers; ++k) {
        settings.beginGroup(functionGroup(interface, QStringLiteral("dimmer"), k - 1));
        enabledBit(Functions::kUsedDimmerSlidersOffset, k);
        putName(Functions::kDimmerSliderNamesOffset, k, "Dimmer ");
        for (const QString &key : settings.childKeys()) {
            const Fixture *fixture = m_context ? keyFixture(m_context, key) : nullptr;
            if (!fixture)
                continue;
            for (const QString &entry : listEntries(settings.value(key).toString())) {
                const FixtureChannel *channel = fixture->mode->channelIndex.value(entry);
                if (!channel)
                    continue;
                const int a = int(fixture->start) + int(channel->offset);
                if (!inTable(a))
                    continue;
                // Dimmer 1 gives 32 and dimmer 4 gives 128, all in bits 5 to 7 above the colour
                // codes.
                f[Functions::kColorsDimmersOffset + a] |= quint8(k * 32);
                qCDebug(lcStandAlone).noquote()
                    << "standAloneFunctions.colorsDimmers[dimmer] = " << fixture->id << entry << a
                    << int(f[Functions::kColorsDimmersOffset + a]);
            }
        }
        settings.endGroup();
    }

    // Speed faders have no channels.
    for (int k = 1; k <= kSpeedFaders; ++k) {
        settings.beginGroup(functionGroup(interface, QStringLiteral("speed"), k - 1));
        enabledBit(Functions::kUsedSpeedSlidersOffset, k);
        putName(Functions::kSpeedSliderNamesOffset, k, "Zone speed ");
        settings.endGroup();
    }

    // Follow spots: one fixture each; a later one replaces an earlier one.
    for (int k = 1; k <= kFollowSpots; ++k) {
        const int spot = k - 1;
        settings.beginGroup(functionGroup(interface, QStringLiteral("spot"), spot));
        enabledBit(Functions::kUsedFollowSpotsOffset, k);
        putName(Functions::kFollowSpotNamesOffset, k, "Follow spot ");
        // Cleared to no fixture first; a valid key below overwrites it.
        StandAloneRecord::putUInt16(f, Functions::kSpotFixtureAddressOffset + 2 * spot, kNoFixture);
        for (const QString &key : settings.childKeys()) {
            const Fixture *fixture = m_context ? keyFixture(m_context, key) : nullptr;
            if (!fixture)
                continue;
            // Each valid fixture key overwrites the limits and the address, so the last such key
            // in childKeys order is the one the record keeps.
            StandAloneRecord::putUInt16(
                f, Functions::kSpotMinPanOffset + 2 * spot, fixture->limitPan1);
            StandAloneRecord::putUInt16(
                f, Functions::kSpotMaxPanOffset + 2 * spot, fixture->limitPan2);
            StandAloneRecord::putUInt16(
                f, Functions::kSpotMinTiltOffset + 2 * spot, fixture->limitTilt1);
            StandAloneRecord::putUInt16(
                f, Functions::kSpotMaxTiltOffset + 2 * spot, fixture->limitTilt2);
            StandAloneRecord::putUInt16(
                f, Functions::kSpotFixtureAddressOffset + 2 * spot, quint16(fixture->start));
            // Each channel field holds one byte per spot, at field + spot. All of them are reset
            // for the new fixture, so offsets of a replaced fixture do not linger.
            for (const int field : Functions::kSpotChannelFields)
                f[field + spot] = kNoOffset;
            // The shutter level belongs to the fixture as much as its offsets.
            f[Functions::kSpotShutterValueOffset + spot] = 0;
            for (const QString &entry : listEntries(settings.value(key).toString())) {
                const FixtureChannel *channel = fixture->mode->channelIndex.value(entry);
                const int field = spotField(entry);
                if (!channel || field < 0)
                    continue;
                // An offset outside 0 to 254 cannot be told apart from kNoOffset, so it is stored
                // as kNoOffset.
                f[field + spot] = channel->offset >= 0 && channel->offset < kNoOffset
                    ? quint8(channel->offset)
                    : kNoOffset;
                // Only the shutter field needs a level as well as an offset.
                if (field != Functions::kSpotShutterOffset || !m_context)
                    continue;
                // The level that opens the shutter is the one the fixture's
                // highlight writes there.
                const int a = int(fixture->start) + int(channel->offset);
                if (!inTable(a))
                    continue;
                // The page buffer lives on the heap and is zeroed, so a channel the highlight
                // leaves unwritten reads 0 at index a.
                auto layer = std::make_unique<PageBuffer>();
                std::memset(static_cast<void *>(layer.get()), 0, sizeof(PageBuffer));
                m_context->highliteFixture(fixture, layer.get());
                f[Functions::kSpotShutterValueOffset + spot] = layer->value[a];
            }
        }
        settings.endGroup();
    }

    // Logs the finished record, spot and name fields included, when the debug category is on.
    logFunctions(*functions);
}

namespace {

// Buttons (from 0) as their numbers: runs of three or more as "6 to 15".
QString buttonNumbers(const QList<int> &buttons)
{
    // Buttons 0, 1, 2, 4, 6, 7 give "1 to 3", "5", "7" and "8", joined as "1 to 3, 5, 7 and 8"; a
    // run needs three buttons, so two neighbours stay separate.
    QStringList items;
    for (int i = 0; i < buttons.size();) {
        int j = i;
        while (j + 1 < buttons.size() && buttons.at(j + 1) == buttons.at(j) + 1)
            ++j;
        if (j - i >= 2) {
            items << StandAloneForm::tr("%1 to %2").arg(buttons.at(i) + 1).arg(buttons.at(j) + 1);
        } else {
            for (int k = i; k <= j; ++k)
                items << QString::number(buttons.at(k) + 1);
        }
        i = j + 1;
    }
    // An empty list gives an empty string, and a single item is returned alone without "and".
    if (items.size() < 2)
        return items.value(0);
    const QString last = items.takeLast();
    return StandAloneForm::tr("%1 and %2").arg(items.join(QStringLiteral(", ")), last);
}

} // namespace

QString StandAloneForm::outOfReachText(
    const StandAloneSceneReach &reach, const QVariantList &entries) const
{
    // The buttons before the last unlisted one that store no scene: giving
    // them one puts every scene in the table.
    QList<int> gaps;
    // Needs at least one unlisted button, which uploadData ensures before calling; only buttons
    // below the last unlisted one count as gaps.
    for (int k = 0; k < reach.unlisted.last(); ++k) {
        if (!reach.stored.contains(k))
            gaps << k;
    }
    QStringList named;
    for (const int k : reach.unlisted) {
        named << tr("%1 \"%2\"")
                     .arg(QString::number(k + 1),
                         entries.value(k).toMap().value(QStringLiteral("name")).toString());
    }
    const QString gapNumbers = buttonNumbers(gaps);
    // One unlisted button takes the singular sentence; the gap wording still switches on the
    // number of gaps.
    if (reach.unlisted.size() == 1) {
        return tr("Nothing was uploaded: the interface could not find the scene of button %1, "
                  "since %2 before it %3 no scene. Give %4 a scene, or clear the scene of "
                  "button %5.")
            .arg(named.first(),
                gaps.size() == 1 ? tr("button %1").arg(gapNumbers)
                                 : tr("buttons %1").arg(gapNumbers),
                gaps.size() == 1 ? tr("has") : tr("have"),
                gaps.size() == 1 ? tr("that button") : tr("those buttons"),
                QString::number(reach.unlisted.first() + 1));
    }
    // Reached only with two or more unlisted buttons, so named keeps at least one entry after the
    // last is taken.
    const QString last = named.takeLast();
    return tr("Nothing was uploaded: the interface could not find the scenes of buttons %1 and "
              "%2, since %3 before them %4 no scene. Give %5 a scene, or clear the scenes of "
              "buttons %6.")
        .arg(named.join(QStringLiteral(", ")), last,
            gaps.size() == 1 ? tr("button %1").arg(gapNumbers) : tr("buttons %1").arg(gapNumbers),
            gaps.size() == 1 ? tr("has") : tr("have"),
            gaps.size() == 1 ? tr("that button") : tr("those buttons"),
            buttonNumbers(reach.unlisted));
}

bool StandAloneForm::uploadData(short interface)
{
    // Refuses without a context, for a negative interface, or while a previous upload or erase is
    // still busy.
    if (!m_context || interface < 0 || m_busy)
        return false;
    m_erasing = false;
    setBusy(true);
    // Any notice it returns is sent on after the records are built.
    const QStringList notice = convertButtonsScenes(interface);
    // Both records are allocated on the heap, with one StandAloneButton for each button slot.
    auto buttons = std::make_unique<StandAloneButton[]>(StandAloneRecord::kButtonCount);
    auto functions = std::make_unique<StandAloneFunctions>();
    buildUploadRecords(interface, buttons.get(), functions.get());
    const QString folder = m_context->lightShowPath();

    // Whatever happens next is told from the event loop, after this call
    // has returned, in the order it happened.
    const QPointer<StandAloneForm> self(this);
    // The form is checked again inside the queued call, because it may be destroyed between
    // queueing and delivery. result & 0xFF is sent as a signed byte, so 255 arrives as -1 and 1 as
    // 1.
    const auto finish = [self](int result, const QString &text, const QString &unsavedCopy) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self,
            [self, result, text, unsavedCopy] {
                self->setBusy(false);
                emit self->uploadFinished(short(qint8(quint8(result & 0xFF))), text, unsavedCopy);
            },
            Qt::QueuedConnection);
    };
    // Queued before any call to finish, so the notice is delivered ahead of a refusal's
    // uploadFinished.
    if (!notice.isEmpty()) {
        const QString text = notice.join(QLatin1Char('\n'));
        QMetaObject::invokeMethod(
            this, [this, text] { emit uploadNotice(text); }, Qt::QueuedConnection);
    }

    // A scene the interface could never find is not stored: nothing goes
    // out, not even the erase.
    const StandAloneSceneReach reach
        = m_context->standAloneSceneReach(buttons.get(), quint8(interface), folder);
    // A refusal still returns true: the caller learns of it through uploadFinished, with result 1
    // and the explanation.
    if (!reach.unlisted.isEmpty()) {
        const QString text = outOfReachText(reach, getButtonsList(interface));
        qWarning().noquote() << "StandAloneForm::uploadData : refused," << text;
        finish(1, text, QString());
        return true;
    }

    // The copy of the image kept in the show is written as the transfer
    // ends: one that could not be is named with the result.
    HardwareContext *context = m_context;
    // The callback captures the context pointer and asks it for the unsaved copy only while the
    // form still exists.
    const bool started = m_context->uploadStandAloneData(buttons.get(), functions.get(),
        quint8(interface), folder, [finish, context, self](int result) {
            finish(result, QString(), self ? context->standAloneUnsavedCopy() : QString());
        });
    // When the transfer does not start, busy is cleared here and false is returned.
    if (!started)
        setBusy(false);
    return started;
}
