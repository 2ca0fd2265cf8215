/*
 * orvane_usb: USB access library of Corvalux.
 *
 * Every function has C linkage and is exported by its plain name, so that a
 * client can bind it at run time (QLibrary::resolve / dlsym). Result codes:
 *    0    success
 *   -1    bad argument or refused call (for UsbInterfaceID and
 *         UsbInterfaceGetEndPointDirection also: device not open,
 *         interface not found)
 *   -2    not found (or the device table was busy)
 *   -3    already open
 *  -100   failure of the system, or an error caught inside the library
 * Getters return their value instead, as documented below.
 *
 * Threads: arrival and removal callbacks run on the thread that started the
 * notifications, from its Qt event loop (that thread must run one). The
 * devices present when UsbStartDeviceAddedNotifications is called are
 * reported on the calling thread before that call returns. The removed
 * callback runs with the library's table lock held: it must open or close
 * nothing and must not call UsbDeviceID. Transfers may be made from any
 * thread.
 *
 * Before unloading the library, call UsbClose (or both stop calls and close
 * every device): the notification machinery lives in the library.
 */
#ifndef ORVANE_USB_H
#define ORVANE_USB_H

#include <stdint.h>

#if defined(__GNUC__)
#define ORVANE_USB_API __attribute__((visibility("default")))
#else
#define ORVANE_USB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Device record handed to the added and removed callbacks. It lives only
 * during the callback; pass it back to the library (UsbDeviceHandle*,
 * UsbDeviceOpen) while the callback runs. Its first eight bytes are the
 * vendor id, product id, bcdDevice (16 bits each) and iManufacturer (8 bits);
 * the rest (device path and serial) belongs to the library. */
typedef struct UsbDeviceInfo UsbDeviceInfo;

/* Interface record handed to the interface-enumeration callback and taken
 * back by UsbInterfaceOpen. */
typedef struct UsbInterfaceInfo
{
    uint8_t alternateSetting; /* index under which the setting was queried */
    uint8_t endpointCount; /* bNumEndpoints of that setting */
} UsbInterfaceInfo;

typedef void (*UsbDeviceAddedCallback)(const UsbDeviceInfo *device);
typedef void (*UsbDeviceRemovedCallback)(int device, const UsbDeviceInfo *info);
typedef void (*UsbInterfaceEnumCallback)(int device, const UsbInterfaceInfo *info);

/* Set-up */
ORVANE_USB_API int UsbInit(void);
ORVANE_USB_API void UsbClose(void);
ORVANE_USB_API void UsbSetDebug(unsigned char flag);
ORVANE_USB_API void UsbSetMatchingVID(int vid);
ORVANE_USB_API void UsbSetMatchingPID(int pid);
ORVANE_USB_API void UsbRemoveMatchingVID(void);
ORVANE_USB_API void UsbRemoveMatchingPID(void);

/* Discovery and notifications */
ORVANE_USB_API void UsbSearchDevices(UsbDeviceAddedCallback callback);
ORVANE_USB_API int UsbStartDeviceAddedNotifications(UsbDeviceAddedCallback callback);
ORVANE_USB_API void UsbStopDeviceAddedNotifications(void);
ORVANE_USB_API int UsbStartDeviceRemovedNotifications(UsbDeviceRemovedCallback callback);
ORVANE_USB_API void UsbStopDeviceRemovedNotifications(void);

/* Device records (valid only inside the added callback) */
ORVANE_USB_API int UsbDeviceHandleVID(const UsbDeviceInfo *device);
ORVANE_USB_API int UsbDeviceHandlePID(const UsbDeviceInfo *device);
ORVANE_USB_API int UsbDeviceHandleReleaseNumber(const UsbDeviceInfo *device);
ORVANE_USB_API int UsbDeviceHandleBcdDevice(const UsbDeviceInfo *device);
ORVANE_USB_API int UsbDeviceHandleName(const UsbDeviceInfo *device, char *buffer, int size);
ORVANE_USB_API int UsbDeviceHandleVendor(const UsbDeviceInfo *device, char *buffer, int size);
ORVANE_USB_API int UsbDeviceHandleManufacturerIndex(const UsbDeviceInfo *device);

/* Open devices, by the device number the client chose */
ORVANE_USB_API int UsbDeviceID(void);
ORVANE_USB_API int UsbDeviceOpen(int device, const UsbDeviceInfo *info);
ORVANE_USB_API void UsbDeviceClose(int device);
ORVANE_USB_API int UsbDeviceIsFtdi(int device);
ORVANE_USB_API int UsbDeviceGetVID(int device);
ORVANE_USB_API int UsbDeviceGetPID(int device);
ORVANE_USB_API int UsbDeviceGetBcdDevice(int device);
ORVANE_USB_API int UsbDeviceGetReleaseNumber(int device);
ORVANE_USB_API int UsbDeviceGetName(int device, char *buffer, int size);
ORVANE_USB_API int UsbDeviceGetVendor(int device, char *buffer, int size);
ORVANE_USB_API int UsbDeviceGetManufacturerIndex(int device);
ORVANE_USB_API void UsbDeviceEnumInterfaces(int device, UsbInterfaceEnumCallback callback);

/* Interfaces and transfers; pipes are numbered from 1 */
ORVANE_USB_API int UsbInterfaceID(int device);
ORVANE_USB_API int UsbInterfaceOpen(int device, int interface, const UsbInterfaceInfo *info);
ORVANE_USB_API void UsbInterfaceClose(int device, int interface);
ORVANE_USB_API int UsbInterfaceGetEndPointCount(int device, int interface);
ORVANE_USB_API int UsbInterfaceGetEndPointDirection(int device, int interface, int pipe);
ORVANE_USB_API int UsbInterfaceControl(int device, int interface, int unused, int direction,
    int type, int recipient, int request, int value, int index, void *buffer, int length);
ORVANE_USB_API int UsbInterfaceSend(
    int device, int interface, int pipe, const void *data, int length);
ORVANE_USB_API int UsbInterfaceReceive(
    int device, int interface, int pipe, void *buffer, int length);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_USB_H */
