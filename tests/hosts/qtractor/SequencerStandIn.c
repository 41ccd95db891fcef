/* A stand-in for the ALSA sequencer, preloaded into Qtractor on machines without one (no
 * /dev/snd/seq): the calls Qtractor makes on a sequencer handle all succeed, with no other
 * client, no port of anyone else's and no event ever arriving, so that its engine starts with
 * MIDI simply absent. The sequencer's structures are still made and read by the real library;
 * only the calls that would reach the kernel are answered here. */
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#define STAND_IN __attribute__((visibility("default")))

/* The handle given out: only ever compared with null. */
static int sequencer;
/* A descriptor to poll that never becomes readable: the read end of a pipe kept open. */
static int quiet[2] = {-1, -1};

STAND_IN int snd_seq_open(void** handle, const char* name, int streams, int mode) {
    (void)name, (void)streams, (void)mode;
    if (quiet[0] < 0 && pipe(quiet) != 0) {
        return -errno;
    }
    *handle = &sequencer;
    return 0;
}

STAND_IN int snd_seq_close(void* seq) {
    (void)seq;
    return 0;
}
STAND_IN int snd_seq_client_id(void* seq) {
    (void)seq;
    return 128;
}
STAND_IN int snd_seq_set_client_name(void* seq, const char* name) {
    (void)seq, (void)name;
    return 0;
}
STAND_IN int snd_seq_alloc_queue(void* seq) {
    (void)seq;
    return 0;
}
STAND_IN int snd_seq_free_queue(void* seq, int q) {
    (void)seq, (void)q;
    return 0;
}

STAND_IN int snd_seq_create_simple_port(void* seq, const char* name, unsigned caps, unsigned type) {
    static int next;
    (void)seq, (void)name, (void)caps, (void)type;
    return next++;
}

STAND_IN int snd_seq_delete_simple_port(void* seq, int port) {
    (void)seq, (void)port;
    return 0;
}

STAND_IN int snd_seq_poll_descriptors_count(void* seq, short events) {
    (void)seq, (void)events;
    return 1;
}

STAND_IN int snd_seq_poll_descriptors(void* seq, struct pollfd* fds, unsigned space, short events) {
    (void)seq;
    if (space < 1) {
        return 0;
    }
    fds[0].fd = quiet[0];
    fds[0].events = events;
    fds[0].revents = 0;
    return 1;
}

/* No event ever comes; every event sent goes nowhere. */
STAND_IN int snd_seq_event_input(void* seq, void** event) {
    (void)seq;
    *event = 0;
    return -EAGAIN;
}
STAND_IN int snd_seq_event_input_pending(void* seq, int fetch) {
    (void)seq, (void)fetch;
    return 0;
}
STAND_IN int snd_seq_event_output(void* seq, void* event) {
    (void)seq, (void)event;
    return 0;
}
STAND_IN int snd_seq_event_output_direct(void* seq, void* event) {
    (void)seq, (void)event;
    return 0;
}
STAND_IN int snd_seq_drain_output(void* seq) {
    (void)seq;
    return 0;
}
STAND_IN int snd_seq_drop_input(void* seq) {
    (void)seq;
    return 0;
}
STAND_IN int snd_seq_drop_output(void* seq) {
    (void)seq;
    return 0;
}
STAND_IN int snd_seq_remove_events(void* seq, void* what) {
    (void)seq, (void)what;
    return 0;
}

/* The queue: it runs as told and stays at its start. */
STAND_IN int snd_seq_control_queue(void* seq, int q, int type, int value, void* event) {
    (void)seq, (void)q, (void)type, (void)value, (void)event;
    return 0;
}
STAND_IN int snd_seq_get_queue_status(void* seq, int q, void* status) {
    (void)seq, (void)q, (void)status;
    return 0;
}
STAND_IN int snd_seq_get_queue_tempo(void* seq, int q, void* tempo) {
    (void)seq, (void)q, (void)tempo;
    return 0;
}
STAND_IN int snd_seq_set_queue_tempo(void* seq, int q, void* tempo) {
    (void)seq, (void)q, (void)tempo;
    return 0;
}
STAND_IN int snd_seq_set_queue_timer(void* seq, int q, void* timer) {
    (void)seq, (void)q, (void)timer;
    return 0;
}

/* Nobody else is there. */
STAND_IN int snd_seq_query_next_client(void* seq, void* info) {
    (void)seq, (void)info;
    return -ENOENT;
}
STAND_IN int snd_seq_query_next_port(void* seq, void* info) {
    (void)seq, (void)info;
    return -ENOENT;
}
STAND_IN int snd_seq_query_port_subscribers(void* seq, void* subs) {
    (void)seq, (void)subs;
    return -ENOENT;
}
STAND_IN int snd_seq_get_any_client_info(void* seq, int client, void* info) {
    (void)seq, (void)client, (void)info;
    return -ENOENT;
}
STAND_IN int snd_seq_get_any_port_info(void* seq, int client, int port, void* info) {
    (void)seq, (void)client, (void)port, (void)info;
    return -ENOENT;
}
STAND_IN int snd_seq_get_port_info(void* seq, int port, void* info) {
    (void)seq, (void)port, (void)info;
    return 0;
}
STAND_IN int snd_seq_set_port_info(void* seq, int port, void* info) {
    (void)seq, (void)port, (void)info;
    return 0;
}
STAND_IN int snd_seq_subscribe_port(void* seq, void* sub) {
    (void)seq, (void)sub;
    return 0;
}
STAND_IN int snd_seq_unsubscribe_port(void* seq, void* sub) {
    (void)seq, (void)sub;
    return 0;
}
