#pragma once

// Asks the system to give the memory from `begin` to `end` its pages now, all at once, instead of
// a page fault at a time as each page is first written: a large list is filled markedly faster.
// Only a request, for the whole pages in that span: where the system does not know it, the pages
// come as they are written, as they always did.
void makeResident(const void *begin, const void *end);
