#pragma once

#include "OrvaneHardwareApi.h"

#include <QFunctionPointer>
#include <QLibrary>
#include <QString>

// The optional orvane_hardware library and its entry points. A missing entry
// point stays null and its call sites skip it.
class HardwareLibrary
{
public:
    HardwareLibrary() = default;
    HardwareLibrary(const HardwareLibrary &) = delete;
    HardwareLibrary &operator=(const HardwareLibrary &) = delete;

    // Loads the library from fileName (without prefix and suffix) and
    // resolves every entry point; false when it cannot be loaded.
    bool load(const QString &fileName);
    void unload();
    bool isLoaded() const { return m_library.isLoaded(); }

    OrvaneOpenFunction open = nullptr;
    OrvaneTextFunction getNameOfSoftware = nullptr;
    OrvaneTextFunction getNameOfInterfaces = nullptr;
    OrvaneSendDmxFunction sendDmx = nullptr;
    OrvaneEraseDataFunction eraseData = nullptr;
    OrvaneUploadDataFunction uploadData = nullptr;
    OrvaneCloseFunction close = nullptr;

    // Resolved along with the others; the program has no use for them.
    QFunctionPointer receiveDmx = nullptr;
    QFunctionPointer getRtc = nullptr;
    QFunctionPointer setRtc = nullptr;
    QFunctionPointer setDmxInCallback = nullptr;
    QFunctionPointer loadUniversesMapping = nullptr;
    QFunctionPointer setFlashButtonsCallback = nullptr;
    QFunctionPointer getFirmwareVersion = nullptr;
    QFunctionPointer processorPartType = nullptr;

private:
    void clearEntryPoints();

    QLibrary m_library;
};
