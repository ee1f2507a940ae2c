// The cores compiled to WebAssembly with their bindings (cores.js), made by
// a function so that the live check's Worker can be started from its source
// text. The module is compiled as it is made, so the cores can be called at
// once.
function tracktoolsCoreFactory() {
