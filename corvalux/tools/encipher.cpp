// Host tool of the build: enciphers a file with one of the built-in keys, as
// the program's fallback icons and the bank's enciphered files are stored.
//
//   corvalux_encipher model|icon <input> <output>

#include "FixtureKeys.h"

#include <EncipherFile.h>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    QTextStream err(stderr);
    if (arguments.size() != 4
        || (arguments.at(1) != QLatin1String("model")
            && arguments.at(1) != QLatin1String("icon"))) {
        err << "usage: corvalux_encipher model|icon <input> <output>\n";
        return 2;
    }

    const quint64 key
        = arguments.at(1) == QLatin1String("model") ? kBuiltInModelKey : kBuiltInIconKey;
    QString error;
    if (!encipherFile(arguments.at(2), arguments.at(3), key, ModelCipher::IntegrityCrc16, &error)) {
        err << "corvalux_encipher: " << error << "\n";
        return 1;
    }
    return 0;
}
