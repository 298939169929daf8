// component has no sources yet
