#pragma once

// Entry points of the interface maker's optional orvane_hardware library:
// plain C exports, texts as zero-terminated UTF-16 owned by the library.
extern "C" {
typedef int (*OrvaneOpenFunction)();
typedef const char16_t *(*OrvaneTextFunction)();
typedef int (*OrvaneSendDmxFunction)(const unsigned char *frame);
typedef int (*OrvaneEraseDataFunction)(int interface);
typedef int (*OrvaneUploadDataFunction)(
    const void *buttons, int interface, const char16_t *lightShowFolder);
typedef int (*OrvaneCloseFunction)();
}

// ORVANE_open results that stop the library from being used.
inline constexpr int kOrvaneFileMissing = -1;
inline constexpr int kOrvaneUsbLibraryMissing = -2;
