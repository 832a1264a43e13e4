// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#include "x11clipboard.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T* value)
{
    return Reply<T>(value, &std::free);
}

class Session
{
public:
    explicit Session(const QByteArray& display)
        : m_connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), &m_screen))
    {
    }
    ~Session()
    {
        if (m_window != XCB_NONE && ok())
            xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }

    xcb_atom_t atom(const char* name)
    {
        auto answer = reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return answer ? answer->atom : xcb_atom_t(XCB_NONE);
    }

    xcb_window_t owner(xcb_atom_t selection)
    {
        auto answer = reply(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr));
        return answer ? answer->owner : xcb_window_t(XCB_NONE);
    }

    // An unmapped window that receives the answer and the pieces of a long text.
    xcb_window_t window()
    {
        if (m_window == XCB_NONE) {
            xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
            for (int i = 0; i < m_screen && screens.rem > 0; ++i)
                xcb_screen_next(&screens);
            m_window = xcb_generate_id(m_connection);
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        }
        return m_window;
    }

    xcb_connection_t* connection() const { return m_connection; }

    // The next event for which wanted is true, or null when the deadline passes or the connection breaks.
    template <typename Wanted> Reply<xcb_generic_event_t> waitFor(Clock::time_point deadline, Wanted wanted)
    {
        xcb_flush(m_connection);
        for (;;) {
            while (auto event = reply(xcb_poll_for_event(m_connection))) {
                if (wanted(event.get()))
                    return event;
            }
            if (!ok())
                return reply<xcb_generic_event_t>(nullptr);
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return reply<xcb_generic_event_t>(nullptr);
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, int(left.count()));
        }
    }

    // Drops the events that have come so far: the answers to an earlier form of the text. Called after a
    // round trip, which the server answers only after it has sent every earlier event.
    void discardEvents()
    {
        while (auto event = reply(xcb_poll_for_event(m_connection))) {
        }
    }

    // Appends the property's bytes to bytes and deletes the property; type receives its type. False,
    // with the rest unread, when bytes would grow past maxBytes.
    bool take(xcb_atom_t property, xcb_atom_t& type, QByteArray& bytes, qint64 maxBytes)
    {
        type = XCB_NONE;
        bool fits = true;
        uint32_t offset = 0; // in 32-bit units
        for (;;) {
            // Asked in parts, so that one answer never exceeds what a reply can carry.
            constexpr uint32_t Part = 1u << 20;
            auto answer = reply(xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, offset, Part),
                nullptr));
            if (!answer)
                break;
            type = answer->type;
            const int length = xcb_get_property_value_length(answer.get());
            if (bytes.size() + length > maxBytes) {
                fits = false;
                break;
            }
            bytes.append(static_cast<const char*>(xcb_get_property_value(answer.get())), length);
            if (answer->bytes_after == 0)
                break;
            offset += uint32_t(length) / 4;
        }
        xcb_delete_property(m_connection, m_window, property);
        xcb_flush(m_connection);
        return fits;
    }

private:
    int m_screen = 0;
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_NONE;
};

uint8_t kind(const xcb_generic_event_t* event)
{
    return event->response_type & 0x7f;
}

// The forms of text asked for, best first: what other programs offer when they offer no UTF-8 string.
struct Target
{
    const char* name;
    bool latin1;
};
constexpr Target Targets[] = {{"UTF8_STRING", false}, {"text/plain;charset=utf-8", false}, {"STRING", true}};

} // namespace

X11Clipboard::Result X11Clipboard::read(const QByteArray& display, std::chrono::milliseconds timeout, qint64 maxBytes)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    Session x(display);
    if (!x.ok())
        return {Status::Failed, {}};
    const xcb_atom_t clipboard = x.atom("CLIPBOARD");
    const xcb_atom_t incr = x.atom("INCR");
    const xcb_atom_t property = x.atom("TAVLO_CLIPBOARD");
    if (!x.ok() || clipboard == XCB_NONE || incr == XCB_NONE || property == XCB_NONE)
        return {Status::Failed, {}};
    if (x.owner(clipboard) == XCB_NONE)
        return {x.ok() ? Status::NoOwner : Status::Failed, {}};

    const xcb_window_t window = x.window();
    for (const Target& target : Targets) {
        const xcb_atom_t form = x.atom(target.name);
        if (!x.ok())
            return {Status::Failed, {}};
        if (form == XCB_NONE)
            continue;
        x.discardEvents();
        xcb_convert_selection(x.connection(), window, clipboard, form, property, XCB_CURRENT_TIME);
        auto notify = x.waitFor(deadline, [&](const xcb_generic_event_t* event) {
            return kind(event) == XCB_SELECTION_NOTIFY &&
                   reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor == window;
        });
        if (!notify)
            return {x.ok() ? Status::TimedOut : Status::Failed, {}};
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get())->property == XCB_NONE)
            continue; // not in this form: the next one

        QByteArray bytes;
        xcb_atom_t type = XCB_NONE;
        if (!x.take(property, type, bytes, maxBytes))
            return {x.ok() ? Status::TooLarge : Status::Failed, {}};
        if (type == incr) {
            // A long text comes in pieces: each deletion asks for the next, an empty piece ends it.
            // The owner announces a lower bound of the size.
            uint32_t announced = 0;
            if (bytes.size() >= 4)
                std::memcpy(&announced, bytes.constData(), sizeof announced);
            if (qint64(announced) > maxBytes)
                return {Status::TooLarge, {}};
            bytes.clear();
            for (;;) {
                auto piece = x.waitFor(deadline, [&](const xcb_generic_event_t* event) {
                    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                    return kind(event) == XCB_PROPERTY_NOTIFY && change->window == window && change->atom == property &&
                           change->state == XCB_PROPERTY_NEW_VALUE;
                });
                if (!piece)
                    return {x.ok() ? Status::TooSlow : Status::Failed, {}};
                const qsizetype before = bytes.size();
                if (!x.take(property, type, bytes, maxBytes))
                    return {x.ok() ? Status::TooLarge : Status::Failed, {}};
                if (bytes.size() == before)
                    break;
            }
            type = form; // the pieces carry the form's type
        }
        if (!x.ok())
            return {Status::Failed, {}};
        if (type != form)
            continue;
        return {Status::Text, target.latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes)};
    }
    return {Status::Refused, {}};
}
