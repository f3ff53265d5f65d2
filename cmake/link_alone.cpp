// The entry point of a layer's link check (cmake/layers.cmake): the program is the layer's
// every object and the layers below it, so a call into a layer above is left unresolved
// and fails the link.
int main() { return 0; }
