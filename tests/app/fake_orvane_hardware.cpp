// A scriptable orvane_hardware: ORVANE_open returns the value of
// FAKE_ORVANE_OPEN (default 0), ORVANE_upload_data that of FAKE_ORVANE_UPLOAD
// (default 0), ORVANE_erase_data that of FAKE_ORVANE_ERASE (default 0),
// ORVANE_get_name_of_interfaces the text of FAKE_ORVANE_NAMES (default
// "Rack1024|Solvan+|"), and every call is appended as one line to the file named by
// FAKE_ORVANE_LOG, so a test can check what reached the library.
// ORVANE_upload_data also writes the 1200 bytes of button records it
// receives to the file named by FAKE_ORVANE_RECORDS, when that is set.
#include "OrvaneHardwareApi.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void record(const QString &line)
{
    const QString path = qEnvironmentVariable("FAKE_ORVANE_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((line + "\n").toUtf8());
}
} // namespace

FAKE_EXPORT int ORVANE_open()
{
    record("open");
    return qEnvironmentVariableIntValue("FAKE_ORVANE_OPEN");
}

FAKE_EXPORT const char16_t *ORVANE_get_name_of_software()
{
    record("get_name_of_software");
    return u"Fake Brand";
}

FAKE_EXPORT const char16_t *ORVANE_get_name_of_interfaces()
{
    record("get_name_of_interfaces");
    // The caller copies the text at once.
    static std::u16string names;
    const QString scripted = qEnvironmentVariable("FAKE_ORVANE_NAMES");
    names = scripted.isEmpty() ? std::u16string(u"Rack1024|Solvan+|") : scripted.toStdU16String();
    return names.c_str();
}

FAKE_EXPORT int ORVANE_send_dmx(const unsigned char *frame)
{
    record(QString("send_dmx %1").arg(frame[0]));
    return 0;
}

FAKE_EXPORT int ORVANE_erase_data(int interface)
{
    record(QString("erase_data %1").arg(interface));
    return qEnvironmentVariableIntValue("FAKE_ORVANE_ERASE");
}

FAKE_EXPORT int ORVANE_upload_data(
    const void *buttons, int interface, const char16_t *lightShowFolder)
{
    record(QString("upload_data %1 %2 %3")
               .arg(static_cast<const unsigned char *>(buttons)[0])
               .arg(interface)
               .arg(QString::fromUtf16(lightShowFolder)));
    const QString recordsPath = qEnvironmentVariable("FAKE_ORVANE_RECORDS");
    if (!recordsPath.isEmpty()) {
        QFile file(recordsPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(static_cast<const char *>(buttons), 20 * 60);
    }
    return qEnvironmentVariableIntValue("FAKE_ORVANE_UPLOAD");
}

FAKE_EXPORT int ORVANE_close()
{
    record("close");
    return 0;
}
