#pragma once

#include "DmxTypes.h"

#include <QString>

class Fixture;
class Fixtures;
class Generator;
struct StandAloneButton;
struct StandAloneFunctions;

// What the interfaces and the stand-alone screen need of the rest of the
// controller: the show's paths, patch and projects, and the interface
// library App loaded. The composition root gives it at wiring time.
class HardwareContext
{
public:
    virtual ~HardwareContext() = default;

    virtual QString paramIniPath() const = 0;
    virtual QString lightShowPath() const = 0;
    virtual Fixtures *fixtures() const = 0;
    virtual Generator *generator() const = 0;
    virtual ChannelPatch *channelPatch() = 0;
    virtual quint8 nbUniverses() const = 0;
    // Writes the levels that light a fixture up into a layer.
    virtual void highliteFixture(const Fixture *fixture, PageBuffer *layer) = 0;

    // "|"-separated names of the connected interfaces.
    virtual QString interfacesNames() const = 0;
    // True when an erase ran: false without an erase entry, on a refusal
    // (another upload or erase under way) or a failure of the library.
    virtual bool eraseStandAloneData(quint8 interface) = 0;
    virtual int uploadStandAloneData(StandAloneButton *buttons, StandAloneFunctions *functions,
        quint8 interface, QString lightShowFolder)
        = 0;
};

// The position (from 1) of the maker's interface model known by name; 0
// for none.
int interfaceModelIndex(const QString &name);
