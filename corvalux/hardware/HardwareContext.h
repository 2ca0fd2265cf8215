#pragma once

#include "DmxTypes.h"
#include "StandAloneRecords.h"

#include <QString>

#include <functional>

class Fixture;
class Fixtures;
class Generator;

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
    // Start an erase or an upload of an interface's stand-alone memory.
    // False when it did not start (no erase entry, a slot without erase, a
    // refusal while another upload or erase is under way), and `done` is
    // never called; otherwise `done` is called once with the outcome: from
    // the event loop for the internal driver, before the call returns for
    // the outside library, which does its work in the call.
    virtual bool eraseStandAloneData(quint8 interface, std::function<void(bool erased)> done) = 0;
    virtual bool uploadStandAloneData(const StandAloneButton *buttons,
        const StandAloneFunctions *functions, quint8 interface, QString lightShowFolder,
        std::function<void(int result)> done)
        = 0;
    // The copy of the last upload's image that could not be saved in the
    // light show, as a path; empty when it was saved, and always for the
    // outside library, which keeps no copy here.
    virtual QString standAloneUnsavedCopy() const = 0;
    // Which buttons would store a scene in the interface's memory image and
    // which of those its offset table could not name; nothing when the
    // outside library builds the image.
    virtual StandAloneSceneReach standAloneSceneReach(const StandAloneButton *buttons,
        quint8 interface, const QString &lightShowFolder) const = 0;
};

// The position (from 1) of the maker's interface model known by name; 0
// for none.
int interfaceModelIndex(const QString &name);
