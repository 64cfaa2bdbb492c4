/*
 * A stand-in for libhidapi-hidraw.so.0 whose report writes can hang, the way
 * hid_write blocks on a device that stops taking output reports (the kernel
 * waits up to 5 s per report). It opens any path, reads nothing and counts
 * every call that reaches a device after hid_close: hid_close never frees a
 * device here, so such a call is seen instead of corrupting memory.
 */
#include <hidapi.h>

#include <pthread.h>
#include <stdatomic.h>
#include <time.h>

struct hid_device_
{
    atomic_int busy;   /* calls inside right now */
    atomic_int closed; /* hid_close was called */
};

static atomic_int g_write_hang_ms;
static atomic_int g_misuse;
static atomic_int g_closed;
static atomic_int g_busy;
static atomic_int g_writing;

/* Control and results for the test (looked up with dlsym). */
void hanghid_set_write_hang_ms(int ms)
{
    atomic_store(&g_write_hang_ms, ms);
}
int hanghid_misuse(void)
{
    return atomic_load(&g_misuse);
}
int hanghid_closed(void)
{
    return atomic_load(&g_closed);
}
int hanghid_busy(void)
{
    return atomic_load(&g_busy);
}
int hanghid_writing(void)
{
    return atomic_load(&g_writing);
}

static void sleep_ms(int ms)
{
    struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

static void enter(hid_device *dev)
{
    if (atomic_load(&dev->closed))
        atomic_fetch_add(&g_misuse, 1);
    atomic_fetch_add(&dev->busy, 1);
    atomic_fetch_add(&g_busy, 1);
}

static void leave(hid_device *dev)
{
    if (atomic_load(&dev->closed))
        atomic_fetch_add(&g_misuse, 1); /* the call returns into a closed device */
    atomic_fetch_sub(&dev->busy, 1);
    atomic_fetch_sub(&g_busy, 1);
}

int HID_API_EXPORT HID_API_CALL hid_init(void)
{
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void)
{
    return 0;
}

struct hid_device_info HID_API_EXPORT *HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                  unsigned short product_id)
{
    (void)vendor_id;
    (void)product_id;
    return NULL;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info *devs)
{
    (void)devs;
}

/* Devices are never freed (see above); they stay listed here so that a leak
 * checker counts them as still reachable. */
static hid_device g_devices[16];
static atomic_int g_opened;

HID_API_EXPORT hid_device *HID_API_CALL hid_open_path(const char *path)
{
    (void)path;
    const int n = atomic_fetch_add(&g_opened, 1);
    return n < 16 ? &g_devices[n] : NULL;
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device *dev)
{
    if (!dev)
        return;
    if (atomic_load(&dev->busy) > 0)
        atomic_fetch_add(&g_misuse, 1);
    if (atomic_exchange(&dev->closed, 1))
        atomic_fetch_add(&g_misuse, 1); /* closed twice */
    atomic_fetch_add(&g_closed, 1);
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device *dev, const unsigned char *data, size_t length)
{
    if (!dev || !data)
        return -1;
    enter(dev);
    atomic_fetch_add(&g_writing, 1);
    const int hang = atomic_load(&g_write_hang_ms);
    if (hang > 0)
        sleep_ms(hang);
    atomic_fetch_sub(&g_writing, 1);
    leave(dev);
    return (int)length;
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device *dev, unsigned char *data, size_t length,
                                                 int milliseconds)
{
    (void)data;
    (void)length;
    if (!dev)
        return -1;
    enter(dev);
    sleep_ms(milliseconds > 0 && milliseconds < 10 ? milliseconds : 10);
    leave(dev);
    return 0;
}

HID_API_EXPORT const wchar_t *HID_API_CALL hid_error(hid_device *dev)
{
    (void)dev;
    return L"";
}
