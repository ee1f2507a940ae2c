// How the cores' WebAssembly is compiled (put before the compiled cores):
// at once under Node and in a Worker, so that the package's calls work as
// soon as it is loaded; on a page's main thread, where a browser may refuse
// to compile a module of this size at once, while the page goes on, the
// cores' `ready` resolving once it is done.
Module.instantiateWasm = (imports, receive) => {
  const binary = getBinary(wasmBinaryFile);
  if (typeof document === 'undefined') {
    const compiled = new WebAssembly.Module(binary);
    receive(new WebAssembly.Instance(compiled, imports), compiled);
  } else {
    WebAssembly.instantiate(binary, imports).then(({instance, module}) => receive(instance, module));
  }
  return {};
};
