const instance = {};
tracktoolsModule(instance);
return instance.cores;
}
