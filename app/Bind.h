#pragma once

#include "app/TForm1.h"

#include "platform/TApplication.h"

// Connects a control's signal to one of the window's handlers. Every handler
// runs under the application's error report, so nothing it raises reaches
// Qt's event loop.
template <typename Sender, typename Signal, typename... Args>
void Bind(TForm1* form, Sender* sender, Signal signal, void (TForm1::*handler)(Args...))
{
    QObject::connect(sender, signal, form, [form, handler](Args... args) {
        Application->Handle([&] { (form->*handler)(args...); });
    });
}
