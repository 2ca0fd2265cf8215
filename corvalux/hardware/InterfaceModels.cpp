/*
 * Maps an interface name to a model index: the 1-based position of the first row whose text
 * contains the name, or 0 when no row does.
 */
#include "HardwareContext.h"

namespace {
// The maker's interface models, each row listing the names one model is known by.
const char *const kInterfaceModels[] = {
    "Cable;Quintar100",
    "Box;Ozmund",
    "Pimlo;QuintarPlus",
    "Solvan;Quintar512",
    "Remote;Quintar512Plus;Solvan+",
    "Rack;QuintarRack;TalliskRack",
    "Lirrow;QuintarLirrow;TalliskLirrow",
    "Bramel;Quintar1024;TalliskBramel",
    "SolvanS;Quintar512S;TalliskSolvanS",
    "Rack1024;QuintarRack1024;TalliskRack1024",
    "BramelW WIFI;Quintar1024W WIFI;TalliskBramel-W WIFI;BramelW USB;Quintar1024W USB;"
    "TalliskBramel-W USB",
};
} // namespace

int interfaceModelIndex(const QString &name)
{
    int index = 1;
    for (const char *row : kInterfaceModels) {
        // A substring test, so "Solvan" gives 4 while "SolvanS" skips that row and gives 9.
        if (QString::fromLatin1(row).contains(name))
            return index;
        ++index;
    }
    return 0;
}
