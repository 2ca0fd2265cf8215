#include "Hardware.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

Hardware::Hardware(App *app)
    : m_app(app)
{
}

int Hardware::loadLibrary()
{
    m_usbLibrary.setFileName(QDir::currentPath() + "/orvane_usb");
    return m_usbLibrary.load() ? 1 : -2;
}

void Hardware::init() { }

QString Hardware::getSoftwareName() const
{
    // Without an interface there is no brand code to go by.
    return "CVX";
}

QString Hardware::getInterfacesNames() const
{
    return "err_" + QString::number(m_nbInterfaces);
}

void Hardware::sendDmx(const quint8 *frame)
{
    Q_UNUSED(frame);
}

void Hardware::close()
{
    m_nbInterfaces = 0;
    // Lets the last transfers and device notices finish before the library goes.
    const QDeadlineTimer deadline(50);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (m_usbLibrary.isLoaded())
        m_usbLibrary.unload();
}

void Hardware::eraseData(int interface)
{
    // No slot can be addressed yet; such a slot is skipped silently.
    Q_UNUSED(interface);
}

int Hardware::orvane_upload_data(StandAloneButton *buttons, StandAloneFunctions *functions,
    quint8 interface, QString lightShowFolder)
{
    Q_UNUSED(buttons);
    Q_UNUSED(functions);
    Q_UNUSED(interface);
    Q_UNUSED(lightShowFolder);
    return 1;
}
