/* The qsort of the page's libimagequant. The library sorts its palette by
 * popularity and the channels of a box by variance, and leaves equal ones in
 * the order the C library's qsort leaves them. Natively that is glibc's (a
 * merge sort, halves of n / 2 and the rest, an element of the second half
 * taken first whenever the comparison says it is not larger); the page's C
 * library sorts another way. Taking glibc's steps, the page's library orders
 * what it finds equal as the native one does, and gives the same colours. */
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

void sort_as_glibc(void *base, size_t count, size_t size, int (*compare)(const void *, const void *));

static void merge_sort(char *items, size_t count, size_t size, int (*compare)(const void *, const void *),
                       char *spare)
{
    if (count <= 1)
        return;
    size_t first = count / 2, second = count - first;
    char *a = items, *b = items + first * size, *to = spare;
    merge_sort(a, first, size, compare, spare);
    merge_sort(b, second, size, compare, spare);
    while (first > 0 && second > 0) {
        if (compare(a, b) <= 0) {
            memcpy(to, a, size);
            a += size;
            --first;
        } else {
            memcpy(to, b, size);
            b += size;
            --second;
        }
        to += size;
    }
    if (first > 0)
        memcpy(to, a, first * size);
    memcpy(items, spare, (count - second) * size);
}

void sort_as_glibc(void *base, size_t count, size_t size, int (*compare)(const void *, const void *))
{
    char *spare = malloc(count * size ? count * size : 1);
    if (!spare)
        abort(); /* a few kilobytes the heap does not have: nothing can go on */
    merge_sort(base, count, size, compare, spare);
    free(spare);
}
