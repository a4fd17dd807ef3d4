#pragma once
// A row of the writers' refusal tables: a change that makes an order unwritable, the change
// that undoes it, and what the refusal must name.

struct WriterRefusalCase {
    const char* what;
    const char* setup;
    const char* undo;
    const char* payment;
    const char* found; // the amount or account as the message names it
    const char* payee;
};
