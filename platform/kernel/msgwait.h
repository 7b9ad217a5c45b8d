#pragma once
// Internal to the platform layer: how MsgWaitForMultipleObjects learns about the calling
// thread's message queue, which the window layer owns.

// hasInput is called on the waiting thread, without any lock of this layer held, and answers
// whether that thread's queue holds input. Null removes the probe (then there is never input).
// Returns the probe it replaces, so that whoever swaps it in for a while can put it back.
using PlatformMessageProbe = bool (*)();
PlatformMessageProbe PlatformSetMessageProbe(PlatformMessageProbe hasInput);

// Makes every thread blocked in MsgWaitForMultipleObjects ask its probe again at once. Call it
// after posting to a queue, with no queue lock held; without it a waiter sees the input only
// when an object is signalled or its time-out ends.
void PlatformWakeMessageWaiters();
