// A datagram from a network interface, tried on every reply reader: the
// probe reply, the firmware version, the Wi-Fi settings messages (with the
// passwords masked for the log) and the discovery answer.

#include "AppForm.h"
#include "FuzzSupport.h"
#include "InterfaceReplies.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram = Fuzz::bytes(data, size);
    quint8 brand = 0xFF;
    if (InterfaceReplies::readProbeReply(datagram, &brand))
        FUZZ_EXPECT(brand == 0 || brand == 10 || brand == 12 || brand == 15);
    quint16 version = 0;
    InterfaceReplies::readFirmwareReply(datagram, &version);

    const QString text = QString::fromUtf8(datagram);
    if (InterfaceReplies::isWifiMessage(text)) {
        InterfaceReplies::wifiKind(text);
        AppForm::maskInterfacePasswords(text, false);
        AppForm::maskInterfacePasswords(text, true);
    }
    InterfaceReplies::isDiscoveryAnswer(text, AppForm::kDefaultDiscoveryAnswer);
    return 0;
}
