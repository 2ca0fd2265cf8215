// Host tool of the build: enciphers a file with one of the built-in keys, as
// the program's fallback icons and the bank's enciphered files are stored.
//
//   corvalux_encipher model|icon <input> <output>

#include "FixtureKeys.h"

#include <ModelCipher.h>

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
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

    QFile input(arguments.at(2));
    if (!input.open(QIODevice::ReadOnly)) {
        err << "corvalux_encipher: cannot read " << arguments.at(2) << "\n";
        return 1;
    }
    const QByteArray plain = input.readAll();

    ModelCipher cipher(
        arguments.at(1) == QLatin1String("model") ? kBuiltInModelKey : kBuiltInIconKey);
    cipher.setIntegrity(ModelCipher::IntegrityCrc16);
    const QByteArray cipherText = cipher.encipherBytes(plain);

    QSaveFile output(arguments.at(3));
    if (cipherText.isEmpty() || !output.open(QIODevice::WriteOnly)
        || output.write(cipherText) != cipherText.size() || !output.commit()) {
        err << "corvalux_encipher: cannot write " << arguments.at(3) << "\n";
        return 1;
    }
    return 0;
}
