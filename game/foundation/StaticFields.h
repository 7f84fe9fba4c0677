#pragma once

// A holder of process-wide static fields states each field once, with its start value, in a list macro
// LIST(FIELD) of FIELD(type, name, start) entries. The same list declares the fields (QUILLORA_DECLARE_STATIC_FIELD)
// and writes the start values back (QUILLORA_RESET_STATIC_FIELD), so a process starts with exactly what a reset
// gives. A type or start value with a comma in it goes in through an alias or parentheses.
#define QUILLORA_DECLARE_STATIC_FIELD(type, name, start) static inline type name = start;
#define QUILLORA_RESET_STATIC_FIELD(type, name, start) name = start;
