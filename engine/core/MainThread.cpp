/*
 * Holds a mutex-guarded queue of functions that any thread may fill and the main thread drains.
 * Each function carries an Owner, checked just before it runs, and exceptions are logged so that
 * the rest of the batch still runs.
 */
#include "engine/core/MainThread.h"

#include "engine/core/Log.h"

#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace {

struct Item {
    std::function<void()> fn;
    Owner owner;
};

struct Queue {
    std::mutex mutex;
    std::deque<Item> items;
    std::thread::id mainThread;
    bool bound = false;
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

} // namespace

void MainThread::Post(std::function<void()> fn, Owner owner)
{
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.items.push_back(Item{std::move(fn), std::move(owner)});
}

size_t MainThread::Drain()
{
    auto& q = TheQueue();
    std::deque<Item> batch;
    {
        std::lock_guard lock(q.mutex);
        // Swapping lets the functions run without the lock, so they can call Post themselves; what
        // they add waits for the next drain.
        batch.swap(q.items);
    }
    size_t ran = 0;
    for (auto& item : batch) {
        if (!item.owner.Alive())
            continue;
        try {
            item.fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Posted work threw: ") + e.what());
        } catch (...) {
            Log::Error("Posted work threw an unknown exception");
        }
        // Functions that threw are counted too.
        ++ran;
    }
    return ran;
}

size_t MainThread::Pending()
{
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

void MainThread::Clear()
{
    auto& q = TheQueue();
    // Declared outside the lock's scope, so captured objects are destroyed after the mutex is
    // released and may post from their destructors.
    std::deque<Item> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.items);
    }
}

void MainThread::BindToCurrentThread()
{
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.mainThread = std::this_thread::get_id();
    q.bound = true;
}

bool MainThread::IsMainThread()
{
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    // Test and binding share one lock, so two threads asking first cannot both become the main
    // thread.
    if (!q.bound) {
        q.mainThread = std::this_thread::get_id();
        q.bound = true;
    }
    return q.mainThread == std::this_thread::get_id();
}

} // namespace engine
