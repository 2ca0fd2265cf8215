/*
 * Loads the optional hardware library at run time and resolves its named C exports into the
 * entry-point members. load returns false only when the library itself fails to load. A missing
 * export leaves just that member null, and load still returns true. unload nulls every member
 * before it releases the library.
 */
#include "HardwareLibrary.h"

bool HardwareLibrary::load(const QString &fileName)
{
    m_library.setFileName(fileName);
    // On failure the members are left as they were, which is all null if nothing was loaded
    // before.
    if (!m_library.load())
        return false;
    // The typed exports are cast to the signatures of OrvaneHardwareApi.h; a null result of
    // resolve stays null after the cast.
    open = reinterpret_cast<OrvaneOpenFunction>(m_library.resolve("ORVANE_open"));
    getNameOfSoftware
        = reinterpret_cast<OrvaneTextFunction>(m_library.resolve("ORVANE_get_name_of_software"));
    getNameOfInterfaces
        = reinterpret_cast<OrvaneTextFunction>(m_library.resolve("ORVANE_get_name_of_interfaces"));
    sendDmx = reinterpret_cast<OrvaneSendDmxFunction>(m_library.resolve("ORVANE_send_dmx"));
    eraseData = reinterpret_cast<OrvaneEraseDataFunction>(m_library.resolve("ORVANE_erase_data"));
    uploadData
        = reinterpret_cast<OrvaneUploadDataFunction>(m_library.resolve("ORVANE_upload_data"));
    close = reinterpret_cast<OrvaneCloseFunction>(m_library.resolve("ORVANE_close"));
    receiveDmx = m_library.resolve("ORVANE_receive_dmx");
    getRtc = m_library.resolve("ORVANE_get_RTC");
    setRtc = m_library.resolve("ORVANE_set_RTC");
    setDmxInCallback = m_library.resolve("ORVANE_set_dmx_in_callback");
    loadUniversesMapping = m_library.resolve("ORVANE_load_universes_mapping");
    setFlashButtonsCallback = m_library.resolve("ORVANE_set_flash_buttons_callback");
    getFirmwareVersion = m_library.resolve("ORVANE_get_firmware_version");
    processorPartType = m_library.resolve("ORVANE_processor_part_type");
    return true;
}

void HardwareLibrary::unload()
{
    // Cleared first, so no member still points into code that is about to be unloaded.
    clearEntryPoints();
    if (m_library.isLoaded())
        m_library.unload();
}

void HardwareLibrary::clearEntryPoints()
{
    open = nullptr;
    getNameOfSoftware = nullptr;
    getNameOfInterfaces = nullptr;
    sendDmx = nullptr;
    eraseData = nullptr;
    uploadData = nullptr;
    close = nullptr;
    receiveDmx = nullptr;
    getRtc = nullptr;
    setRtc = nullptr;
    setDmxInCallback = nullptr;
    loadUniversesMapping = nullptr;
    setFlashButtonsCallback = nullptr;
    getFirmwareVersion = nullptr;
    processorPartType = nullptr;
}
