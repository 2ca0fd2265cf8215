#pragma once

#include <QLibrary>
#include <QString>
#include <QtGlobal>

class App;
struct StandAloneButton;
struct StandAloneFunctions;

// Internal driver of the maker's USB and network DMX interfaces.
class Hardware
{
public:
    explicit Hardware(App *app);

    Hardware(const Hardware &) = delete;
    Hardware &operator=(const Hardware &) = delete;

    // Loads orvane_usb from the current folder: 1 when loaded, -2 when not.
    int loadLibrary();
    void init();
    QString getSoftwareName() const;
    QString getInterfacesNames() const;
    void sendDmx(const quint8 *frame);
    void close();
    void eraseData(int interface);
    int orvane_upload_data(StandAloneButton *buttons, StandAloneFunctions *functions,
        quint8 interface, QString lightShowFolder);

private:
    App *m_app;
    QLibrary m_usbLibrary;
    int m_nbInterfaces = 0;
};
