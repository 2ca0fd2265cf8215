// Network interfaces: discovery on the local networks, the "Hardware" keys of
// "param.ini" and the Wi-Fi configuration messages.

#include "App.h"
#include "AppForm.h"
#include "InterfaceAddress.h"
#include "InterfaceReplies.h"

#include <QNetworkAddressEntry>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSettings>
#include <QtDebug>

const QString AppForm::kDiscoveryChallengeKey = QStringLiteral("interfaceDiscoveryChallenge");
const QString AppForm::kDiscoveryAnswerKey = QStringLiteral("interfaceDiscoveryAnswer");
const QString AppForm::kDefaultDiscoveryChallenge = QStringLiteral("52718406");
const QString AppForm::kDefaultDiscoveryAnswer = QStringLiteral("9e3b61ad");

namespace {
const QString kHardwareGroup = QStringLiteral("Hardware");
const QString kInterfacePortKey = QStringLiteral("INTERFACEPORT");
const QString kDefaultInterfacePort = QStringLiteral("7349");
constexpr int kAddressKeys = 5;

using InterfaceReplies::isWifiMessage;
using InterfaceReplies::wifiKind;

QString addressKey(int number)
{
    return QStringLiteral("IPINTERFACE") + QString::number(number);
}

// IPv4 senders of a dual-stack socket arrive v4-mapped.
QHostAddress toIPv4(const QHostAddress &address)
{
    bool ok = false;
    const quint32 ipv4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(ipv4) : address;
}

QString settingOrDefault(const QString &key, const QString &fallback)
{
    const QString value = QSettings().value(key, fallback).toString().trimmed();
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString AppForm::discoveryChallenge()
{
    return settingOrDefault(kDiscoveryChallengeKey, kDefaultDiscoveryChallenge);
}

QString AppForm::discoveryAnswer()
{
    return settingOrDefault(kDiscoveryAnswerKey, kDefaultDiscoveryAnswer).toLower();
}

QString AppForm::maskInterfacePasswords(const QString &text, bool outgoing)
{
    if (!isWifiMessage(text))
        return text;
    QList<int> secret;
    const QString kind = wifiKind(text);
    if (outgoing && kind == QLatin1String("0"))
        secret = {3, 9}; // Wi-Fi and guest passwords of the access point
    else if (outgoing && kind == QLatin1String("1"))
        secret = {9, 10}; // guest and Wi-Fi passwords of the station
    else if (!outgoing && kind == QLatin1String("0"))
        secret = {3}; // the access point's Wi-Fi password
    if (secret.isEmpty())
        return text;
    QStringList fields = text.split(QLatin1Char('|'));
    for (int index : secret) {
        if (index < fields.size() && !fields.at(index).isEmpty())
            fields[index] = QStringLiteral("***");
    }
    return fields.join(QLatin1Char('|'));
}

void AppForm::autoDetectInterfaces(int port)
{
    // Answers count from the networks of this run only.
    m_discoveryNetworks.clear();
    const QString request = QStringLiteral("0|CORVALUX|") + discoveryChallenge() + QLatin1Char('|');
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : interfaces) {
        if (!networkInterface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol
                || ip == QHostAddress(QHostAddress::LocalHost))
                continue;
            const QString address = ip.toString();
            qDebug().noquote() << "AppForm::autoDetectInterfaces() - network : " + address;
            // The interfaces listen on the /24 broadcast whatever the mask.
            const QString broadcast = address.section(QLatin1Char('.'), 0, 2) + ".255";
            m_discoveryNetworks.append({QHostAddress(broadcast), 24});
            if (entry.prefixLength() >= 0 && entry.prefixLength() < 24)
                m_discoveryNetworks.append({ip, entry.prefixLength()});
            sendInterfaceData(broadcast, port, request);
        }
    }
}

QStringList AppForm::getInterfacesIp()
{
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup(kHardwareGroup);
    QStringList ips;
    for (int number = 1; number <= kAddressKeys; ++number)
        ips.append(settings.value(addressKey(number)).toString());
    return ips;
}

QString AppForm::getInterfacePort()
{
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup(kHardwareGroup);
    // A stored text that is no port is not the one in effect: the interfaces
    // talk on the default then.
    const int port = InterfaceAddress::port(settings.value(kInterfacePortKey).toString());
    return port ? QString::number(port) : kDefaultInterfacePort;
}

bool AppForm::sendInterfaceData(QString ip, int port, QString strData)
{
    // Set messages hold passwords: they never reach the log in clear.
    qDebug().noquote() << "AppForm::sendInterfaceData()" << ip << port
                       << maskInterfacePasswords(strData, true);
    // The address of a field may be padded with zeros: read it in decimal.
    const QHostAddress address(InterfaceAddress::normalized(ip));
    if (address.isNull()) {
        qDebug().noquote() << "AppForm::sendInterfaceData : writeDatagram error - invalid address";
        return false;
    }
    // A port outside 16 bits would otherwise wrap onto another port.
    if (port <= 0 || port > 65535) {
        qDebug().noquote() << "AppForm::sendInterfaceData : writeDatagram error - invalid port";
        return false;
    }
    if (m_interfaceSocket.writeDatagram(strData.toUtf8(), address, quint16(port)) < 0) {
        qDebug().noquote() << "AppForm::sendInterfaceData : writeDatagram error -"
                           << m_interfaceSocket.errorString();
        return false;
    }
    // A configuration reply counts only from an address asked for that kind.
    if (isWifiMessage(strData))
        m_askedInterfaces[wifiKind(strData)].insert(toIPv4(address).toString());
    return true;
}

void AppForm::setInterfacesSettings(QStringList ips, QString port)
{
    QSettings settings(m_app->paramIniPath(), QSettings::IniFormat);
    settings.beginGroup(kHardwareGroup);
    // The field gives way to the port in effect; a text that is no port
    // leaves the stored one.
    const int portNumber = InterfaceAddress::port(port);
    if (portNumber)
        settings.setValue(kInterfacePortKey, QString::number(portNumber));
    else
        qDebug().noquote() << "AppForm::setInterfacesSettings : no port in" << port << "- kept";
    for (int index = 0; index < ips.size() && index < kAddressKeys; ++index) {
        // An empty field of the screens reads "..."; a group typed with
        // leading zeros to fill the mask is stored without them.
        const QString address = InterfaceAddress::normalized(ips.at(index));
        if (address.isEmpty())
            settings.remove(addressKey(index + 1));
        else
            settings.setValue(addressKey(index + 1), address);
    }
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qDebug().noquote() << "AppForm::setInterfacesSettings : unable to write"
                           << m_app->paramIniPath();
}

void AppForm::hardwareReadDatagrams()
{
    while (m_interfaceSocket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_interfaceSocket.receiveDatagram();
        const QHostAddress sender = toIPv4(datagram.senderAddress());
        const QString senderText = sender.toString();
        const QString text = QString::fromUtf8(datagram.data());
        qDebug().noquote() << "AppForm::hardwareReadDatagrams :" << senderText
                           << maskInterfacePasswords(text, false);

        if (isWifiMessage(text)) {
            if (!m_askedInterfaces.value(wifiKind(text)).contains(senderText)) {
                qDebug().noquote() << "AppForm::hardwareReadDatagrams : reply from" << senderText
                                   << "which was not asked, dropped";
                continue;
            }
            emit interfaceResponded(senderText, text);
        } else if (InterfaceReplies::isDiscoveryAnswer(text, discoveryAnswer())) {
            bool inside = false;
            for (const auto &network : std::as_const(m_discoveryNetworks))
                inside = inside || sender.isInSubnet(network.first, network.second);
            if (!inside) {
                qDebug().noquote() << "AppForm::hardwareReadDatagrams : discovery answer from"
                                   << senderText << "outside the searched networks, dropped";
                continue;
            }
            emit interfaceDetected(senderText);
        }
    }
}
