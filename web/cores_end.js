return tracktoolsCores;
}
var tracktoolsCores = tracktoolsCoreFactory();
