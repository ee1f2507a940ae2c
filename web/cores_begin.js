// The cores compiled to WebAssembly with their bindings (cores.js), made by
// a function so that the live check's Worker can be started from its source
// text.
function tracktoolsCoreFactory() {
