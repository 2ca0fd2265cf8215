#include "TimeLine.h"

#include "NestingDepth.h"
#include "ProjectName.h"
#include "SafeFile.h"
#include "TimeLineContext.h"
#include "WaveformPeaks.h"

#include <QAudioBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtDebug>

#include <limits>

namespace {

// A list this long could only come from a damaged file: a 16-bit track index
// names at most 32768 tracks.
constexpr int kMaxTracks = 32768;

const char *typeName(int type)
{
    switch (type) {
    case TimeLineItem::MEDIA:
        return "MEDIA";
    case TimeLineItem::BPM:
        return "BPM";
    default:
        return "GENERATOR";
    }
}

void appendValue(QDomDocument &doc, QDomElement &parent, const QString &tag, const QString &value)
{
    QDomElement element = doc.createElement(tag);
    element.appendChild(doc.createTextNode(value));
    parent.appendChild(element);
}

// The text of the element's first child; empty when it has none.
QString valueOf(const QDomElement &element)
{
    const QDomNode first = element.firstChild();
    return first.isText() ? first.nodeValue() : QString();
}

// Numbers that do not parse or do not fit their field read as 0.
qint16 readShort(const QDomElement &element)
{
    return valueOf(element).toShort();
}

int readInt(const QDomElement &element)
{
    return valueOf(element).toInt();
}

} // namespace

TimeLine::TimeLine(TimeLineContext *context)
    : m_context(context)
{
    setDecoder(makeSoundDecoder());
}

void TimeLine::setDecoder(std::unique_ptr<SoundDecoder> decoder)
{
    if (m_decoding || !decoder)
        return;
    m_decoder = std::move(decoder);
    SoundDecoder *current = m_decoder.get();
    QObject::connect(current, &SoundDecoder::bufferReady, current, [this] { readDecodedBuffer(); });
    QObject::connect(current, &SoundDecoder::error, current,
        [this](QAudioDecoder::Error error) { audioDecodingError(error); });
    QObject::connect(current, &SoundDecoder::finished, current, [this] {
        if (!m_decoding)
            return;
        m_finished = true;
        if (m_waitLoop)
            m_waitLoop->quit();
    });
    QObject::connect(current, &SoundDecoder::durationFound, current, [this](qint64 ms) {
        if (m_decoding)
            m_foundDuration = ms;
    });
}

TimeLine::~TimeLine() = default;

void TimeLine::init()
{
    if (m_context)
        initAt(m_context->showPaths()->lightShowPath());
}

void TimeLine::initAt(const QString &lightShowPath)
{
    QDir dir;
    m_timeLinePath = lightShowPath + "timeline/";
    if (!dir.exists(m_timeLinePath))
        dir.mkdir(m_timeLinePath);
    m_projectsPath = m_timeLinePath + "projects/";
    if (!dir.exists(m_projectsPath))
        dir.mkdir(m_projectsPath);
}

bool TimeLine::saveProject(QString name, const TimeLineProject &project)
{
    if (!isSavableProjectName(name)) {
        qDebug().noquote() << "TimeLine::saveProject : Invalid project name " + name;
        return false;
    }
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    QDomElement root = doc.createElement("TimeLine");
    doc.appendChild(root);

    const int trackCount = project.tracks.size();
    QDomElement params = doc.createElement("Params");
    appendValue(doc, params, "Duration", QString::number(project.duration));
    appendValue(doc, params, "Tracks", QString::number(trackCount));
    appendValue(doc, params, "Zoom", QString::number(project.zoomSliderState));
    root.appendChild(params);

    QDomElement tracks = doc.createElement("Tracks");
    for (const TimeLineTrack &track : project.tracks) {
        QDomElement element = doc.createElement("Track");
        if (track.height != 50)
            appendValue(doc, element, "Height", QString::number(track.height));
        if (!track.name.isEmpty())
            appendValue(doc, element, "Name", track.name);
        if (track.color.isValid())
            appendValue(doc, element, "Color", track.color.name());
        tracks.appendChild(element);
    }
    root.appendChild(tracks);

    QDomElement items = doc.createElement("Items");
    for (const TimeLineItem &item : project.items) {
        // Items left on tracks that were removed go with them.
        if (item.trackIndex >= trackCount)
            continue;
        QDomElement element = doc.createElement("Item");
        appendValue(doc, element, "TrackIndex", QString::number(item.trackIndex));
        appendValue(doc, element, "Type", typeName(item.type));
        appendValue(doc, element, "StartTime", QString::number(item.startTime));
        appendValue(doc, element, "Path", item.path);
        if (item.color.isValid())
            appendValue(doc, element, "Color", item.color.name());
        appendValue(doc, element, "Length", QString::number(item.length));
        if (item.mediaDuration != 0)
            appendValue(doc, element, "MediaDuration", QString::number(item.mediaDuration));
        if (item.htp)
            appendValue(doc, element, "HTP", "TRUE");
        if (item.fadeIn)
            appendValue(doc, element, "FadeIn", "TRUE");
        if (item.fadeOut)
            appendValue(doc, element, "FadeOut", "TRUE");
        if (item.bpm != 0)
            appendValue(doc, element, "BPM", QString::number(item.bpm));
        items.appendChild(element);
    }
    root.appendChild(items);

    // Without folders the name would resolve against the current folder.
    SafeFile::Failure failure = SafeFile::Failure::Opening;
    if (m_projectsPath.isEmpty()
        || !SafeFile::save(m_projectsPath + name + ".xml", doc.toByteArray(2), &failure)) {
        if (failure == SafeFile::Failure::Opening)
            qDebug("TimeLine::saveProject : Error while opening file");
        else
            qDebug("TimeLine::saveProject : Error while writing file");
        return false;
    }
    return true;
}

bool TimeLine::loadProject(QString name, TimeLineProject &project)
{
    if (m_decoding) {
        qDebug("TimeLine::loadProject : a sound file is being decoded, load refused");
        return false;
    }

    QFile file(m_projectsPath + name + ".xml");
    // Only a plain file (a pipe could keep the open waiting), and never more
    // than a project could hold.
    const QFileInfo info(file.fileName());
    if (m_projectsPath.isEmpty() || !info.isFile() || !file.open(QIODevice::ReadOnly)) {
        qDebug("TimeLine::loadProject : Error while opening file");
        return false;
    }
    if (file.size() > kMaxProjectFileBytes) {
        qDebug("TimeLine::loadProject : file too large");
        return false;
    }
    QDomDocument doc;
    const bool parsed = NestingDepth::readDocument(doc, file.readAll());
    file.close();
    if (!parsed) {
        qDebug("TimeLine::loadProject : Error in XML file");
        return false;
    }

    // Parse first, then replace: a damaged file leaves the open project alone.
    TimeLineProject loaded;
    loaded.tracks.clear();
    loaded.duration = project.duration;
    loaded.zoomSliderState = project.zoomSliderState;
    if (!readProject(name, doc.documentElement(), loaded))
        return false;
    if (loaded.tracks.isEmpty())
        loaded.tracks = TimeLineProject::newTracks();

    project.tracks = loaded.tracks;
    project.items.clear();
    project.items.splice(project.items.end(), loaded.items);
    project.duration = loaded.duration;
    project.zoomSliderState = loaded.zoomSliderState;
    // They pointed at items that are gone.
    project.movingItem = nullptr;
    project.resizingItem = nullptr;
    return true;
}

bool TimeLine::readProject(const QString &name, const QDomElement &root, TimeLineProject &loaded)
{
    for (QDomElement section = root.firstChildElement(); !section.isNull();
         section = section.nextSiblingElement()) {
        const QString tag = section.tagName();
        if (tag == "Params") {
            for (QDomElement e = section.firstChildElement(); !e.isNull();
                 e = e.nextSiblingElement()) {
                if (e.tagName() == "Duration") {
                    loaded.duration = readInt(e);
                } else if (e.tagName() == "Tracks") {
                    const int count = qMax(0, readInt(e));
                    if (count > kMaxTracks) {
                        qDebug("TimeLine::loadProject : Track count out of range");
                        return false;
                    }
                    loaded.tracks.resize(count);
                } else if (e.tagName() == "Zoom") {
                    loaded.zoomSliderState = readShort(e);
                }
            }
        } else if (tag == "Tracks") {
            int k = 0;
            for (QDomElement e = section.firstChildElement(); !e.isNull();
                 e = e.nextSiblingElement(), ++k) {
                // A track the count did not create is not read.
                if (k >= loaded.tracks.size())
                    break;
                TimeLineTrack &track = loaded.tracks[k];
                for (QDomElement f = e.firstChildElement(); !f.isNull();
                     f = f.nextSiblingElement()) {
                    if (f.tagName() == "Height")
                        track.height = readShort(f);
                    else if (f.tagName() == "Name")
                        track.name = valueOf(f);
                    else if (f.tagName() == "Color")
                        track.color = QColor::fromString(valueOf(f));
                }
            }
        } else if (tag == "Items") {
            int place = 0;
            for (QDomElement e = section.firstChildElement(); !e.isNull();
                 e = e.nextSiblingElement()) {
                ++place;
                TimeLineItem item;
                for (QDomElement f = e.firstChildElement(); !f.isNull();
                     f = f.nextSiblingElement()) {
                    const QString field = f.tagName();
                    if (field == "TrackIndex") {
                        item.trackIndex = readShort(f);
                    } else if (field == "Type") {
                        const QString type = valueOf(f);
                        if (type == "MEDIA")
                            item.type = TimeLineItem::MEDIA;
                        else if (type == "BPM")
                            item.type = TimeLineItem::BPM;
                        else
                            item.type = TimeLineItem::GENERATOR;
                    } else if (field == "StartTime") {
                        item.startTime = readInt(f);
                    } else if (field == "Length") {
                        item.length = readInt(f);
                    } else if (field == "MediaDuration") {
                        item.mediaDuration = readInt(f);
                    } else if (field == "Path") {
                        item.path = valueOf(f);
                    } else if (field == "Color") {
                        item.color = QColor::fromString(valueOf(f));
                    } else if (field == "HTP") {
                        item.htp = valueOf(f) == "TRUE";
                    } else if (field == "FadeIn") {
                        item.fadeIn = valueOf(f) == "TRUE";
                    } else if (field == "FadeOut") {
                        item.fadeOut = valueOf(f) == "TRUE";
                    } else if (field == "BPM") {
                        item.bpm = readShort(f);
                    }
                }
                // The screens and the playback take an item's end as an int,
                // and an item that ends before it starts lies on no track:
                // the editor makes neither, so such an item is left out.
                if (item.length < 0
                    || qint64(item.startTime) + item.length > std::numeric_limits<int>::max()) {
                    qDebug().noquote().nospace()
                        << "TimeLine::loadProject : \"" << name << "\": item " << place
                        << " refused (start " << item.startTime << ", length " << item.length
                        << ")";
                    continue;
                }
                if (item.trackIndex >= loaded.tracks.size())
                    loaded.tracks.resize(item.trackIndex + 1);
                if (item.type == TimeLineItem::MEDIA)
                    loadWaveForm(item);
                loaded.items.push_back(std::move(item));
            }
        }
    }
    return true;
}

QString TimeLine::soundFilePath(const QString &path) const
{
    return m_context ? m_context->showPaths()->toLightShowAbsolutePath(path, false) : path;
}

namespace {

// The waveform's width for a duration in ms: 5 pixels a tenth, within the
// bound.
int waveformWidth(qint64 durationMs)
{
    return int(qBound(qint64(0), (durationMs / 100) * 5, qint64(TimeLine::kMaxWaveformWidth)));
}

// How many values (every channel's sample counted) a duration in ms holds.
qint64 valuesIn(qint64 durationMs, const QAudioFormat &format)
{
    return durationMs * format.sampleRate() / 1000 * format.channelCount();
}

} // namespace

TimeLine::SoundResult TimeLine::loadWaveForm(TimeLineItem &item, bool takeDuration)
{
    if (m_decoding) {
        qDebug("TimeLine::loadWaveForm : a sound file is being decoded, request refused");
        return SoundResult::Busy;
    }

    const QString path = soundFilePath(item.path);
    const QFileInfo info(path);
    // Only a plain file: opening a pipe or a device could wait for ever.
    QFile file(path);
    if (!info.exists() || (info.isFile() && !file.open(QIODevice::ReadOnly))) {
        qDebug("TimeLine::loadWaveForm : !file.open()");
        item.fileMissing = true;
        return SoundResult::Missing;
    }
    file.close();
    if (!info.isFile()) {
        qDebug("TimeLine::loadWaveForm : not a plain file");
        item.fileMissing = true;
        return SoundResult::Unreadable;
    }

    m_peaks.reset();
    m_format = QAudioFormat();
    m_decodedFrames = 0;
    m_foundDuration = 0;
    m_expectedDuration = takeDuration ? 0 : item.mediaDuration;
    m_finished = false;
    m_error = false;
    m_decoding = true;
    m_decoder->start(path);

    const QDeadlineTimer deadline(m_decodingTimeoutMs, Qt::PreciseTimer);
    {
        // The decoder's signals and the deadline end the wait; meanwhile the
        // GUI thread keeps serving its timers and the screen.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        m_waitLoop = &loop;
        while (!m_finished && !m_error) {
            const qint64 remaining = deadline.remainingTime();
            if (remaining <= 0)
                break;
            timer.start(int(remaining));
            loop.exec();
        }
        m_waitLoop = nullptr;
    }

    // The decoding ends before the decoder is stopped: Qt's decoder announces
    // its end when it is stopped, and that must not pass for the end of the
    // file (the length decoded so far would be taken for the whole sound).
    m_decoding = false;
    m_decoder->stop();
    std::unique_ptr<WaveformPeaks> peaks = std::move(m_peaks);

    const bool timedOut = deadline.hasExpired();
    if (timedOut && !m_finished && !m_error)
        qDebug("TimeLine::loadWaveForm : m_audioDecoding timeout");
    // Nothing at all in the time given: the decoder failed without saying so.
    if (!m_error && (!peaks || peaks->values() == 0)) {
        qDebug("TimeLine::loadWaveForm : nothing decoded");
        m_error = true;
    }
    if (m_error) {
        qDebug("TimeLine::loadWaveForm : m_audioDecodingError");
        item.fileMissing = true;
        return SoundResult::Unreadable;
    }

    const qint64 rate = qMax(1, m_format.sampleRate());
    const qint64 decodedMs = (m_decodedFrames * 1000 + rate / 2) / rate;
    if (takeDuration) {
        const qint64 duration = m_finished ? decodedMs : qMax(m_foundDuration, decodedMs);
        item.mediaDuration
            = int(qBound(qint64(0), duration, qint64(std::numeric_limits<int>::max())));
    }
    // All of it decoded: spread over the item's whole width. Cut off by the
    // deadline: drawn where it lies in the item, the rest left empty.
    const qint64 span = m_finished ? peaks->values()
                                   : qMax(peaks->values(), valuesIn(item.mediaDuration, m_format));
    item.waveform = peaks->draw(waveformWidth(item.mediaDuration), 100, span);
    return SoundResult::Drawn;
}

void TimeLine::readDecodedBuffer()
{
    const QAudioBuffer buffer = m_decoder->read();
    // A buffer still on its way when a decoding ended belongs to no decoding.
    if (!m_decoding || !buffer.isValid() || m_error)
        return;
    const QAudioFormat format = buffer.format();
    if (!m_peaks) {
        if (!format.isValid()) {
            audioDecodingError(QAudioDecoder::FormatError);
            return;
        }
        // The step that gives one column a pixel for the expected length;
        // a longer sound only makes the columns coarser.
        m_format = format;
        const qint64 expected = m_expectedDuration > 0 ? m_expectedDuration : m_foundDuration;
        const int width = waveformWidth(expected);
        const qint64 values = valuesIn(expected, format);
        const qint64 step = width > 0 && values / width >= 2 ? values / width : 1;
        m_peaks = std::make_unique<WaveformPeaks>(step, kMaxWaveformWidth);
    }
    // The format stays that of the first buffer for the whole file.
    if (format != m_format)
        return;
    if (!m_peaks->add(buffer)) {
        qDebug("TimeLine::readDecodedBuffer : Bad audio sample format !");
        audioDecodingError(QAudioDecoder::FormatError);
        return;
    }
    m_decodedFrames += buffer.frameCount();
}

void TimeLine::audioDecodingError(QAudioDecoder::Error error)
{
    // A decoding that has ended keeps its outcome.
    if (!m_decoding)
        return;
    qDebug("TimeLine::audioDecodingError()");
    switch (error) {
    case QAudioDecoder::NoError:
        // Not an error: the decoding goes on.
        return;
    case QAudioDecoder::ResourceError:
        qDebug("Resource error");
        break;
    case QAudioDecoder::FormatError:
        qDebug("Format error");
        break;
    case QAudioDecoder::AccessDeniedError:
        qDebug("Access denied error");
        break;
    case QAudioDecoder::NotSupportedError:
        qDebug("Not supported error");
        break;
    }
    m_error = true;
    if (m_waitLoop)
        m_waitLoop->quit();
}
