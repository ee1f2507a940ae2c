// The cores compiled to WebAssembly with their bindings, made by a function
// so that the live check's Worker can be started from its source text.
function tracktoolsCoreFactory() {
