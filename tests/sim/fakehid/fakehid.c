/* A stand-in for libhidapi-hidraw.so.0 with hidapi's API, for tests: the
 * devices it lists and opens are the scanner simulator's. Put its folder first
 * in LD_LIBRARY_PATH and name the simulator's HID socket in
 * TOLVANE_FAKEHID_SOCKET; the program's binaries stay unchanged.
 *
 * Each enumeration and each open device is one connection (sequenced
 * packets) to the simulator; the packet formats are described with the
 * simulator's HidConnection. A device's reads and writes may come from two
 * threads at once: whichever thread waits receives the next packet and files
 * it (input report, write result, descriptor) for the thread it belongs to. */

#define _GNU_SOURCE
#include <hidapi.h>

#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

/* Keeps a function in the library's symbol table even when the rest is built with hidden
   visibility, so that a run-time lookup by name finds it. */
#define FAKEHID_EXPORT __attribute__((visibility("default")))

enum
{
    /* Bounds one receive. recv cuts a longer sequenced packet and the rest of it is lost, so no
       packet of the simulator may exceed this. */
    kMaxPacket = 65536,
    kMaxQueued = 4096,  /* input reports kept per device before the oldest go */
    kReplyWaitMs = 60000 /* how long a request waits for the simulator's answer (it always answers) */
};

/* One entry of a device's queue: either a report of length bytes, or a silence with length 0 and
   silence_us set. Sharing the queue keeps a silence at its place between the reports around it. */
struct queued_report
{
    size_t length;
    uint32_t silence_us; /* a silence of the line, not a report, when not 0 */
    /* file_packet cuts a longer report to this size. */
    unsigned char data[256];
};

/* The silences of the line handed out so far (microseconds), for a test
 * whose clock keeps them (tolvane_fakehid_silence_us). */
static uint64_t silence_total_us;

/* The state of one open device, shared by its reading and its writing thread. The lock guards the
   queue, the flags and the filed answers; the thread that has set receiving uses packet without
   the lock. */
struct hid_device_
{
    int fd;
    pthread_mutex_t lock;
    pthread_cond_t cond;
    int receiving; /* a thread is inside recv for this device */
    int gone;      /* the simulator closed the connection (unplugged) */
    int nonblocking;
    struct queued_report *queue;
    /* A ring: head is the oldest entry and the next free slot is (head + count) % kMaxQueued. With
       head 4095 and count 2 the entries are in slots 4095 and 0, and the next goes into slot 1. */
    size_t head, count;
    /* A request clears have_result before it is sent, and file_packet sets it when the answer
       arrives, whichever thread received it. */
    int have_result, result;
    int have_descriptor;
    unsigned char descriptor[HID_API_MAX_REPORT_DESCRIPTOR_SIZE];
    int descriptor_length;
    struct hid_device_info *info;
    /* Points to string literals, so it is replaced without freeing; null means no error yet. */
    const wchar_t *error;
    unsigned char *packet; /* receive buffer of the receiving thread */
};

/* ---- small helpers ---- */

static int64_t now_ms(void)
{
    struct timespec ts;
    /* The monotonic clock, so that setting the system time neither shortens nor stretches a
       deadline. */
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static int connect_simulator(void)
{
    const char *path = getenv("TOLVANE_FAKEHID_SOCKET");
    struct sockaddr_un addr;
    int fd;
    /* A path as long as sun_path is refused too: the strcpy below needs one more byte for the
       terminator. */
    if (!path || !*path || strlen(path) >= sizeof addr.sun_path)
        return -1;
    /* Sequenced packets keep message borders, so one recv gives one whole message. Close-on-exec
       keeps a child program from holding the connection open after hid_close. */
    fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    strcpy(addr.sun_path, path);
    if (connect(fd, (struct sockaddr *)&addr, sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

/* Waits up to timeout_ms for one packet; its length, 0 when the peer closed,
 * -1 on time-out or error. */
static ssize_t receive_packet(int fd, unsigned char *buffer, size_t capacity, int timeout_ms)
{
    struct pollfd p = {fd, POLLIN, 0};
    int r;
    ssize_t n;
    do {
        r = poll(&p, 1, timeout_ms);
    } while (r < 0 && errno == EINTR);
    if (r <= 0)
        return -1;
    do {
        /* poll can report a socket on which nothing is left to read; without MSG_DONTWAIT the
           thread would then block beyond its time-out. */
        n = recv(fd, buffer, capacity, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    /* Nothing to read counts as a time-out. Another error, such as a reset connection, counts as a
       close, so that pump marks the device as gone. */
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? -1 : 0;
    return n;
}

static wchar_t *utf8_to_wide(const char *text, size_t length)
{
    /* One wide character per byte is enough, since each character takes at least one byte; the
       extra one is the terminator. */
    wchar_t *out = calloc(length + 1, sizeof(wchar_t));
    size_t i = 0, n = 0;
    if (!out)
        return NULL;
    while (i < length) {
        unsigned c = (unsigned char)text[i];
        /* The lead byte tells how many bytes follow, and the next line keeps its payload bits. For
           C3 A9, extra is 1 and value starts as 3; the loop then makes (3 << 6) | 0x29 = 0xE9. */
        unsigned extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        unsigned value = extra == 3 ? c & 7 : extra == 2 ? c & 15 : extra == 1 ? c & 31 : c;
        ++i;
        /* The length check ends a sequence that is cut off at the end of the text. */
        while (extra-- && i < length)
            value = (value << 6) | ((unsigned char)text[i++] & 0x3F);
        out[n++] = (wchar_t)value;
    }
    out[n] = 0;
    return out;
}

/* Frees one entry and its strings but not the entries after it; hid_free_enumeration walks the
   list. */
static void free_info(struct hid_device_info *d)
{
    if (!d)
        return;
    free(d->path);
    free(d->serial_number);
    free(d->manufacturer_string);
    free(d->product_string);
    free(d);
}

/* One enumeration line: path, vid, pid, serial, release, manufacturer,
 * product, usage page, usage, interface (tab-separated). A field may be
 * empty (a device without a serial number or strings): two tabs in a row
 * stand around it. */
static struct hid_device_info *parse_line(char *line)
{
    char *field[10];
    int n = 0;
    char *rest = line;
    struct hid_device_info *d;
    /* strsep returns an empty string between two adjacent tabs, where strtok would skip it and
       shift the later fields. It sets rest to null after the last field, so a short line leaves n
       below 10 and is refused. It writes terminators into line, which must be writable. */
    while (rest && n < 10)
        field[n++] = strsep(&rest, "\t");
    if (n != 10)
        return NULL;
    /* calloc leaves next null, which ends the list until hid_enumerate links another entry. */
    d = calloc(1, sizeof *d);
    if (!d)
        return NULL;
    d->path = strdup(field[0]);
    d->vendor_id = (unsigned short)strtoul(field[1], NULL, 16);
    d->product_id = (unsigned short)strtoul(field[2], NULL, 16);
    d->serial_number = utf8_to_wide(field[3], strlen(field[3]));
    d->release_number = (unsigned short)strtoul(field[4], NULL, 16);
    d->manufacturer_string = utf8_to_wide(field[5], strlen(field[5]));
    d->product_string = utf8_to_wide(field[6], strlen(field[6]));
    d->usage_page = (unsigned short)strtoul(field[7], NULL, 16);
    d->usage = (unsigned short)strtoul(field[8], NULL, 16);
    d->interface_number = (int)strtol(field[9], NULL, 10);
    d->bus_type = HID_API_BUS_USB;
    return d;
}

/* ---- receiving for a device (lock held on entry and exit) ---- */

static void file_packet(hid_device *dev, const unsigned char *p, size_t n)
{
    if (n == 0)
        return;
    if (p[0] == 'I' || (p[0] == 'S' && n >= 5)) {
        struct queued_report *slot;
        size_t length = p[0] == 'S' ? 0 : n - 1 > sizeof slot->data ? sizeof slot->data : n - 1;
        if (dev->count == kMaxQueued) { /* drop the oldest, as a full hidraw buffer does */
            dev->head = (dev->head + 1) % kMaxQueued;
            --dev->count;
        }
        slot = &dev->queue[(dev->head + dev->count) % kMaxQueued];
        slot->length = length;
        /* Slots are reused: a silence left here from before would make hid_read_timeout take this
           report for a silence and skip it. */
        slot->silence_us = 0;
        if (p[0] == 'S')
            memcpy(&slot->silence_us, p + 1, 4);
        else
            memcpy(slot->data, p + 1, length);
        ++dev->count;
    } else if (p[0] == 'w' && n >= 5) {
        int32_t value;
        /* Copied bytewise because p + 1 need not be aligned for an int32_t. The number is in the
           machine's own byte order. */
        memcpy(&value, p + 1, 4);
        dev->result = value;
        dev->have_result = 1;
    } else if (p[0] == 'd') {
        size_t length = n - 1 > sizeof dev->descriptor ? sizeof dev->descriptor : n - 1;
        memcpy(dev->descriptor, p + 1, length);
        dev->descriptor_length = (int)length;
        dev->have_descriptor = 1;
    }
}

/* Receives at most one packet within timeout_ms, or waits for the thread
 * that is receiving. */
static void pump(hid_device *dev, int timeout_ms)
{
    ssize_t n;
    /* Returns at once when the connection is closed, so each loop around pump must test gone
       itself or it would spin. */
    if (dev->gone)
        return;
    /* Only one thread may receive, as there is one packet buffer. The other sleeps until the
       receiver's broadcast or its own time-out. Either may come without the packet it wants, so
       callers check their condition again in a loop. */
    if (dev->receiving) {
        struct timespec until;
        /* Must be the clock that hid_open_path sets for the condition variable, since the wait
           takes an absolute time. */
        clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_sec += timeout_ms / 1000;
        until.tv_nsec += (long)(timeout_ms % 1000) * 1000000L;
        /* tv_nsec must stay below one second: 50 ms after 10.980 s gives 1030000000 ns, which
           becomes 11.030 s. */
        if (until.tv_nsec >= 1000000000L) {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        pthread_cond_timedwait(&dev->cond, &dev->lock, &until);
        return;
    }
    /* Set before the lock is released; otherwise a second thread could enter recv with the same
       buffer. */
    dev->receiving = 1;
    /* With the lock free during the wait, the other thread can send a request or take queued
       reports. */
    pthread_mutex_unlock(&dev->lock);
    n = receive_packet(dev->fd, dev->packet, kMaxPacket, timeout_ms);
    pthread_mutex_lock(&dev->lock);
    if (n == 0)
        dev->gone = 1;
    else if (n > 0)
        file_packet(dev, dev->packet, (size_t)n);
    dev->receiving = 0;
    /* Sent after a time-out as well, so that a thread waiting above wakes and can take over the
       receiving. */
    pthread_cond_broadcast(&dev->cond);
}

/* ---- the API ---- */

FAKEHID_EXPORT int tolvane_fakehid_marker(void)
{
    return 1;
}

FAKEHID_EXPORT uint64_t tolvane_fakehid_silence_us(void)
{
    /* Atomic because readers of different devices add to the total while holding different locks. */
    return __atomic_load_n(&silence_total_us, __ATOMIC_SEQ_CST);
}

int HID_API_EXPORT HID_API_CALL hid_init(void)
{
    /* There is nothing to prepare: each enumeration and each opened device makes its own
       connection. */
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void)
{
    return 0;
}

struct hid_device_info HID_API_EXPORT *HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                  unsigned short product_id)
{
    struct hid_device_info *first = NULL, *last = NULL;
    char *save = NULL, *line;
    unsigned char *reply;
    ssize_t n;
    int fd = connect_simulator();
    if (fd < 0)
        return NULL;
    /* One byte more than a packet can fill, for the terminator that strtok_r needs. */
    reply = malloc(kMaxPacket + 1);
    /* MSG_NOSIGNAL makes a send to a closed connection fail instead of ending the process with
       SIGPIPE. */
    if (!reply || send(fd, "ENUM", 4, MSG_NOSIGNAL) != 4) {
        free(reply);
        close(fd);
        return NULL;
    }
    n = receive_packet(fd, reply, kMaxPacket, kReplyWaitMs);
    close(fd);
    /* A closed connection, a time-out and an empty answer all give null, which callers also get
       when no device matches. */
    if (n <= 0) {
        free(reply);
        return NULL;
    }
    reply[n] = 0;
    for (line = strtok_r((char *)reply, "\n", &save); line; line = strtok_r(NULL, "\n", &save)) {
        struct hid_device_info *d = parse_line(line);
        if (!d)
            continue;
        /* An id of 0 matches every device, as in hidapi. */
        if ((vendor_id && d->vendor_id != vendor_id) || (product_id && d->product_id != product_id)) {
            free_info(d);
            continue;
        }
        /* Appending keeps the simulator's order, which decides the device hid_open tries first. */
        if (last)
            last->next = d;
        else
            first = d;
        last = d;
    }
    free(reply);
    return first;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info *devs)
{
    while (devs) {
        /* Read before free_info releases the entry that holds it. */
        struct hid_device_info *next = devs->next;
        free_info(devs);
        devs = next;
    }
}

HID_API_EXPORT hid_device *HID_API_CALL hid_open_path(const char *path)
{
    struct hid_device_info *info = NULL;
    unsigned char answer[4096 + 1];
    char request[4096];
    hid_device *dev;
    int fd, length;
    ssize_t n;
    if (!path)
        return NULL;
    fd = connect_simulator();
    length = snprintf(request, sizeof request, "OPEN\t%s", path);
    /* snprintf returns the length the whole text needs, so a value of at least the buffer's size
       means that the path was cut. */
    if (fd < 0 || length <= 0 || (size_t)length >= sizeof request ||
        send(fd, request, (size_t)length, MSG_NOSIGNAL) != length) {
        if (fd >= 0)
            close(fd);
        return NULL;
    }
    /* "OK", a tab and the device's enumeration line */
    n = receive_packet(fd, answer, sizeof answer - 1, kReplyWaitMs);
    if (n > 3 && memcmp(answer, "OK\t", 3) == 0) {
        answer[n] = 0;
        info = parse_line((char *)answer + 3);
    }
    /* Covers a refusal, a time-out and a line that does not parse. On success the same connection
       stays open as the device's own until hid_close. */
    if (!info) {
        close(fd);
        return NULL;
    }
    /* Zeroed memory gives an empty queue, clear flags and no error, and lets the failure path
       below free a queue that was never allocated. */
    dev = calloc(1, sizeof *dev);
    if (!dev || !(dev->queue = calloc(kMaxQueued, sizeof *dev->queue)) ||
        !(dev->packet = malloc(kMaxPacket))) {
        if (dev)
            free(dev->queue);
        free(dev);
        close(fd);
        free_info(info);
        return NULL;
    }
    {
        pthread_condattr_t attr;
        pthread_condattr_init(&attr);
        /* Condition variables use the real-time clock by default, against which the monotonic
           deadlines in pump would be meaningless. */
        pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
        pthread_cond_init(&dev->cond, &attr);
        pthread_condattr_destroy(&attr);
    }
    pthread_mutex_init(&dev->lock, NULL);
    dev->fd = fd;
    dev->info = info;
    return dev;
}

HID_API_EXPORT hid_device *HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id,
                                                 const wchar_t *serial_number)
{
    struct hid_device_info *all = hid_enumerate(vendor_id, product_id), *d;
    hid_device *dev = NULL;
    /* A match that cannot be opened is passed over for the next one. Without a serial number the
       first device that opens is taken. */
    for (d = all; d && !dev; d = d->next)
        if (!serial_number || (d->serial_number && wcscmp(d->serial_number, serial_number) == 0))
            dev = hid_open_path(d->path);
    /* The opened device has an info entry of its own, parsed from the OPEN answer, so the list can
       go. */
    hid_free_enumeration(all);
    return dev;
}

/* No other thread may still be inside a call for this device, since its lock and buffers are
   destroyed here. */
void HID_API_EXPORT HID_API_CALL hid_close(hid_device *dev)
{
    if (!dev)
        return;
    close(dev->fd);
    pthread_mutex_destroy(&dev->lock);
    pthread_cond_destroy(&dev->cond);
    free(dev->queue);
    free(dev->packet);
    free_info(dev->info);
    free(dev);
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device *dev, const unsigned char *data, size_t length)
{
    unsigned char packet[1 + 4096];
    int64_t deadline;
    int result = -1;
    /* Leaves room for the type byte in front, so at most 4096 bytes of data go out. */
    if (!dev || !data || length == 0 || length > sizeof packet - 1)
        return -1;
    packet[0] = 'W';
    memcpy(packet + 1, data, length);
    pthread_mutex_lock(&dev->lock);
    if (dev->gone) {
        dev->error = L"device disconnected";
        pthread_mutex_unlock(&dev->lock);
        return -1;
    }
    /* Drops a result already filed for an earlier write, which would otherwise be taken for this
       one's. */
    dev->have_result = 0;
    if (send(dev->fd, packet, length + 1, MSG_NOSIGNAL) != (ssize_t)(length + 1)) {
        dev->gone = 1;
        dev->error = L"device disconnected";
        pthread_mutex_unlock(&dev->lock);
        return -1;
    }
    deadline = now_ms() + kReplyWaitMs;
    while (!dev->have_result && !dev->gone) {
        int64_t left = deadline - now_ms();
        if (left <= 0)
            break;
        /* Each round receives one packet or waits for the reading thread to do so. It may bring an
           input report, which is queued for the reader, so the loop goes on until the result is
           there, the device is gone or the time is up. */
        pump(dev, left > 50 ? 50 : (int)left);
    }
    if (dev->have_result) {
        /* The simulator's number is returned as it is; a negative one counts as a failed write. */
        result = dev->result;
        dev->have_result = 0;
    }
    if (result < 0)
        dev->error = dev->gone ? L"device disconnected" : L"write failed";
    pthread_mutex_unlock(&dev->lock);
    return result;
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device *dev, unsigned char *data, size_t length,
                                                 int milliseconds)
{
    int64_t deadline;
    int result = 0, polled = 0;
    if (!dev || !data)
        return -1;
    pthread_mutex_lock(&dev->lock);
    /* A negative time-out means to wait without limit, and -1 marks that there is no deadline. */
    deadline = milliseconds < 0 ? -1 : now_ms() + milliseconds;
    for (;;) {
        int64_t left;
        if (dev->count && dev->queue[dev->head].silence_us) {
            /* The silence is over by the time the report after it is read:
             * the reader took everything before it first. */
            __atomic_add_fetch(&silence_total_us, dev->queue[dev->head].silence_us, __ATOMIC_SEQ_CST);
            dev->head = (dev->head + 1) % kMaxQueued;
            --dev->count;
            continue;
        }
        /* Looked at before gone, so that reports received before the unplugging can still be read. */
        if (dev->count) {
            struct queued_report *slot = &dev->queue[dev->head];
            /* The entry leaves the queue whole: a 64-byte report read into 16 bytes returns 16,
               and the next read starts with the next report. */
            size_t n = slot->length < length ? slot->length : length;
            memcpy(data, slot->data, n);
            dev->head = (dev->head + 1) % kMaxQueued;
            --dev->count;
            result = (int)n;
            break;
        }
        if (dev->gone) {
            dev->error = L"device disconnected";
            result = -1;
            break;
        }
        /* Waits go in steps of at most 100 ms. A time-out of 250 ms waits about 100, 100 and 50;
           without a deadline, left is 100 in every round. */
        left = deadline < 0 ? 100 : deadline - now_ms();
        if (left <= 0 && polled)
            break; /* even a zero time-out looks at the socket once */
        pump(dev, left <= 0 ? 0 : left > 100 ? 100 : (int)left);
        polled = 1;
    }
    pthread_mutex_unlock(&dev->lock);
    return result;
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device *dev, unsigned char *data, size_t length)
{
    /* A null device takes the -1 branch and is refused in hid_read_timeout. In non-blocking mode
       an empty queue gives 0 after one look at the socket. */
    return hid_read_timeout(dev, data, length, dev && dev->nonblocking ? 0 : -1);
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device *dev, int nonblock)
{
    if (!dev)
        return -1;
    dev->nonblocking = nonblock;
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device *dev, const unsigned char *data,
                                                        size_t length)
{
    (void)data;
    (void)length;
    if (dev)
        dev->error = L"feature reports are not simulated";
    return -1;
}

int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device *dev, unsigned char *data, size_t length)
{
    /* Fails in the same way, with -1 and the error text, and leaves data untouched. */
    return hid_send_feature_report(dev, data, length);
}

int HID_API_EXPORT HID_API_CALL hid_get_input_report(hid_device *dev, unsigned char *data, size_t length)
{
    return hid_send_feature_report(dev, data, length);
}

static int copy_string(const wchar_t *source, wchar_t *string, size_t maxlen)
{
    if (!string || maxlen == 0)
        return -1;
    wcsncpy(string, source ? source : L"", maxlen);
    /* wcsncpy writes no terminator when the text fills the buffer. A missing source string becomes
       an empty one and still counts as success. */
    string[maxlen - 1] = 0;
    return 0;
}

int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    return dev ? copy_string(dev->info->manufacturer_string, string, maxlen) : -1;
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    return dev ? copy_string(dev->info->product_string, string, maxlen) : -1;
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    return dev ? copy_string(dev->info->serial_number, string, maxlen) : -1;
}

int HID_API_EXPORT_CALL hid_get_indexed_string(hid_device *dev, int string_index, wchar_t *string,
                                               size_t maxlen)
{
    (void)string_index;
    (void)string;
    (void)maxlen;
    if (dev)
        dev->error = L"indexed strings are not simulated";
    return -1;
}

struct hid_device_info HID_API_EXPORT *HID_API_CALL hid_get_device_info(hid_device *dev)
{
    /* The entry belongs to the device and is freed by hid_close; the caller must not free it. */
    return dev ? dev->info : NULL;
}

/* Present in hidapi from 0.14 on; the program looks it up at run time. */
FAKEHID_EXPORT int hid_get_report_descriptor(hid_device *dev, unsigned char *buf, size_t buf_size)
{
    int64_t deadline;
    int result = -1;
    if (!dev || !buf || buf_size == 0)
        return -1;
    pthread_mutex_lock(&dev->lock);
    if (!dev->gone) {
        /* Forgets the descriptor of an earlier call, so that the loop waits for the answer to this
           request. */
        dev->have_descriptor = 0;
        if (send(dev->fd, "D", 1, MSG_NOSIGNAL) == 1) {
            deadline = now_ms() + kReplyWaitMs;
            while (!dev->have_descriptor && !dev->gone && now_ms() < deadline)
                pump(dev, 50);
        }
        if (dev->have_descriptor) {
            /* A descriptor longer than the buffer is cut, and the return value is the number of
               bytes copied. */
            result = dev->descriptor_length < (int)buf_size ? dev->descriptor_length : (int)buf_size;
            memcpy(buf, dev->descriptor, (size_t)result);
        }
    }
    pthread_mutex_unlock(&dev->lock);
    return result;
}

HID_API_EXPORT const wchar_t *HID_API_CALL hid_error(hid_device *dev)
{
    if (!dev)
        return L"Success";
    return dev->error ? dev->error : L"Success";
}

HID_API_EXPORT const struct hid_api_version *HID_API_CALL hid_version(void)
{
    /* Must agree with the text in hid_version_str. */
    static const struct hid_api_version version = {0, 14, 0};
    return &version;
}

HID_API_EXPORT const char *HID_API_CALL hid_version_str(void)
{
    return "0.14.0";
}
